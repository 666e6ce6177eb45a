/*
 * Looks up the libwebsockets calls at run time and yields all or none.
 */
#include "web/lws_calls.hpp"

namespace zf {

std::optional<LwsCalls> load_lws_calls(const char* soname) {
  LwsCalls calls;
  calls.library = SharedLibrary(soname);
  if (!(ZF_LWS_CALLS(ZF_FIND_CALL) true)) return std::nullopt;
  return calls;
}

}  // namespace zf
