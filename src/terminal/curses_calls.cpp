/*
 * Loads the curses library and fills one table with its calls and variables; a failed load or
 * lookup yields the library's message and no table.
 */
#include "terminal/curses_calls.hpp"

namespace zf {

std::optional<CursesCalls> load_curses_calls(std::string& error, const char* soname) {
  CursesCalls calls;
  calls.library = SharedLibrary(soname);
  if (!calls.library.loaded()) {
    error = calls.library.error();
    return std::nullopt;
  }
  if (!(ZF_CURSES_CALLS(ZF_FIND_CALL) ZF_CURSES_VARIABLES(ZF_FIND_CALL) true)) {
    error = calls.library.error();
    return std::nullopt;
  }
  return calls;
}

}  // namespace zf
