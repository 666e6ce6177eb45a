#pragma once
// The libev calls the classroom server makes to own its event loop (epoll: a wait costs what is
// ready, not every descriptor of every student), looked up when a server starts.
#include <ev.h>

#include <optional>

#include "system/shared_library.hpp"

#define ZF_EV_CALLS(X) \
  X(ev_loop_new)       \
  X(ev_loop_destroy)   \
  X(ev_run)

namespace zf {

inline constexpr const char* kEventLibrary = "libev.so.4";
// epoll, and the signal mask left alone: the server reads its signals from a signalfd.
inline constexpr unsigned kEventLoopFlags =
    static_cast<unsigned>(EVBACKEND_EPOLL) | static_cast<unsigned>(EVFLAG_NOSIGMASK);

struct EvCalls {
  ZF_EV_CALLS(ZF_CALL_POINTER)
  SharedLibrary library;
};

// Every call, from the named library; nullopt when it cannot be loaded or lacks one of them.
std::optional<EvCalls> load_ev_calls(const char* soname = kEventLibrary);

}  // namespace zf
