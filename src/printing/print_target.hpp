#pragma once
// A file, device or pipe that printed bytes are written to directly.
#include <cstddef>
#include <string>
#include <string_view>

namespace zf {

// Opens path for writing at its end without waiting for a pipe's reader: a pipe that nobody
// reads is a printer that is not ready, not a wait for ever. create: a missing file is made.
// Returns the descriptor or -1.
int open_print_target(const std::string& path, bool create);
// Writes the bytes; taken says how many went out. Returns 0, or 57 when a write failed, with
// errno saying why.
int write_print_bytes(int fd, std::string_view bytes, std::size_t& taken);

}  // namespace zf
