#pragma once
// The options screen (F10 at the main menu): MUSIC, COLOR and PAGE switched with TAB.
#include "frame/context.hpp"

namespace zf {

void options_screen(Context& ctx, bool& music_on, bool& monochrome, bool& page_stop);

}  // namespace zf
