#pragma once
#include <string_view>

#include "frame/context.hpp"

namespace zf {

// The line the quit sequence leaves on the screen as the program ends.
inline constexpr std::string_view kFarewell = "END OF EXPLORER QUIZ      ";

// Start-up (title, tune, explorer table, ENTER pause) and then the main menu loop until the
// quit sequence ends the program.
void run_program(Context& ctx);
// Start-up up to the ENTER pause: title, "V1.2", the tune, the loading line, the table.
void run_start_up(Context& ctx);
// The main menu loop alone; returns when the user confirms the quit.
void run_main_menu(Context& ctx);

}  // namespace zf
