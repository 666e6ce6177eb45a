/*
 * Fills the table of cairo calls from one library, giving all of them or none.
 */
#include "printing/cairo_calls.hpp"

namespace zf {

std::optional<CairoCalls> load_cairo_calls(const char* soname) {
  CairoCalls calls;
  calls.library = SharedLibrary(soname);
  if (!(ZF_CAIRO_CALLS(ZF_FIND_CALL) true)) return std::nullopt;
  return calls;
}

}  // namespace zf
