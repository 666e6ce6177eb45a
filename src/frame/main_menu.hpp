#pragma once
#include "frame/context.hpp"

namespace zf {

// Start-up (title, tune, explorer table, ENTER pause) and then the main menu loop until the
// quit sequence ends the program.
void run_program(Context& ctx);
// Start-up up to the ENTER pause: title, "V1.2", the tune, the loading line, the table.
void run_start_up(Context& ctx);
// The main menu loop alone; returns when the user confirms the quit.
void run_main_menu(Context& ctx);

}  // namespace zf
