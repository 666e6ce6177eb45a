/*
 * Yields no front end, only a null pointer and a message.
 */
#include "console/curses_front_end.hpp"

namespace zf {

std::unique_ptr<CursesFrontEnd> make_curses_front_end(bool, std::string& error) {
  error = "the terminal front end is not built yet; use --headless";
  return nullptr;
}

}  // namespace zf
