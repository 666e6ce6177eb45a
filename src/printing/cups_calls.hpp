#pragma once
// The CUPS calls the CUPS printer makes, looked up in libcups when a run first needs them.
#include <cups/cups.h>

#include <optional>

#include "system/shared_library.hpp"

#define ZF_CUPS_CALLS(X)  \
  X(cupsSetServer)        \
  X(cupsServer)           \
  X(ippPort)              \
  X(cupsEncryption)       \
  X(cupsUser)             \
  X(cupsSetPasswordCB2)   \
  X(httpConnect2)         \
  X(httpReconnect2)       \
  X(httpSetTimeout)       \
  X(httpError)            \
  X(httpClose)            \
  X(httpAssembleURIf)     \
  X(ippNewRequest)        \
  X(ippAddString)         \
  X(ippFindAttribute)     \
  X(ippGetString)         \
  X(ippDelete)            \
  X(cupsDoRequest)        \
  X(cupsLastError)        \
  X(cupsLastErrorString)  \
  X(cupsGetNamedDest)     \
  X(cupsFreeDests)        \
  X(cupsCreateJob)        \
  X(cupsStartDocument)    \
  X(cupsWriteRequestData) \
  X(cupsFinishDocument)   \
  X(cupsCancelJob2)

namespace zf {

inline constexpr const char* kCupsLibrary = "libcups.so.2";

struct CupsCalls {
  ZF_CUPS_CALLS(ZF_CALL_POINTER)
  SharedLibrary library;
};

// Every call, from the named library; nullopt when it cannot be loaded or lacks one of them.
std::optional<CupsCalls> load_cups_calls(const char* soname = kCupsLibrary);

}  // namespace zf
