/*
 * Fills the table of CUPS calls from one library, giving all of them or none.
 */
#include "printing/cups_calls.hpp"

namespace zf {

std::optional<CupsCalls> load_cups_calls(const char* soname) {
  CupsCalls calls;
  calls.library = SharedLibrary(soname);
  if (!(ZF_CUPS_CALLS(ZF_FIND_CALL) true)) return std::nullopt;
  return calls;
}

}  // namespace zf
