#pragma once
// A file, device or pipe that printed bytes are written to directly.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace zf {

// Opens path for writing at its end without waiting for a pipe's reader: a pipe that nobody
// reads is a printer that is not ready, not a wait for ever. The descriptor stays non-blocking,
// so a reader or a device that takes no more never holds the program either. create: a missing
// file is made. Returns the descriptor or -1.
int open_print_target(const std::string& path, bool create);
// Writes the bytes; taken says how many went out. A pipe or device that takes no more is waited
// on in short slices, asking ended (when given) each time, until it takes bytes again or
// kPrinterWaitSeconds pass without any. Returns 0; 57 when a write failed, with errno saying
// why; or 24 (errno ETIMEDOUT) when the target took nothing in time or ended said so.
int write_print_bytes(int fd, std::string_view bytes, std::size_t& taken,
                      const std::function<bool()>& ended = {});
// Why a write that returned 24 failed, in the printer screen's words.
std::string took_nothing_reason();

}  // namespace zf
