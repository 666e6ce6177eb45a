/*
 * Looks up the libev calls at run time and yields all or none.
 */
#include "web/ev_calls.hpp"

namespace zf {

std::optional<EvCalls> load_ev_calls(const char* soname) {
  EvCalls calls;
  calls.library = SharedLibrary(soname);
  if (!(ZF_EV_CALLS(ZF_FIND_CALL) true)) return std::nullopt;
  return calls;
}

}  // namespace zf
