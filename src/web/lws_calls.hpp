#pragma once
// The libwebsockets calls the classroom server makes, looked up in the library when a server
// starts: a session, a headless run and the teacher's tools never load it, nor OpenSSL.
#include <libwebsockets.h>

#include <optional>

#include "system/shared_library.hpp"

#define ZF_LWS_CALLS(X)              \
  X(lws_add_http_common_headers)     \
  X(lws_add_http_header_by_name)     \
  X(lws_adopt_descriptor_vhost)      \
  X(lws_callback_http_dummy)         \
  X(lws_callback_on_writable)        \
  X(lws_cancel_service)              \
  X(lws_close_reason)                \
  X(lws_context_destroy)             \
  X(lws_context_user)                \
  X(lws_create_context)              \
  X(lws_finalize_write_http_header)  \
  X(lws_frame_is_binary)             \
  X(lws_get_context)                 \
  X(lws_get_opaque_user_data)        \
  X(lws_get_vhost_by_name)           \
  X(lws_get_vhost_listen_port)       \
  X(lws_hdr_copy)                    \
  X(lws_hdr_copy_fragment)           \
  X(lws_hdr_total_length)            \
  X(lws_http_transaction_completed)  \
  X(lws_is_final_fragment)           \
  X(lws_remaining_packet_payload)    \
  X(lws_service)                     \
  X(lws_set_log_level)               \
  X(lws_set_opaque_user_data)        \
  X(lws_set_timeout)                 \
  X(lws_write)

namespace zf {

inline constexpr const char* kWebSocketsLibrary = "libwebsockets.so.17";

struct LwsCalls {
  ZF_LWS_CALLS(ZF_CALL_POINTER)
  SharedLibrary library;
};

// Every call, from the named library; nullopt when it cannot be loaded or lacks one of them.
std::optional<LwsCalls> load_lws_calls(const char* soname = kWebSocketsLibrary);

}  // namespace zf
