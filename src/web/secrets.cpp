/*
 * Makes random hex strings from the kernel's generator and compares secrets without showing where
 * they differ.
 */
#include "web/secrets.hpp"

#include <nettle/memops.h>
#include <sys/random.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace zf {

std::string random_hex(std::size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  for (std::size_t got = 0; got < bytes;) {
    // getrandom may return fewer bytes than asked or be interrupted, so the loop goes on until the
    // buffer is full.
    const ssize_t n = ::getrandom(raw.data() + got, bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("no random bytes from the kernel");
    }
    got += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const unsigned char b : raw) {
    // High half first: 0xa7 becomes "a7".
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

bool same_secret(std::string_view given, std::string_view expected) {
  // An empty expected value matches nothing, not even an empty given one.
  if (given.size() != expected.size() || expected.empty()) return false;
  return memeql_sec(given.data(), expected.data(), expected.size()) != 0;
}

}  // namespace zf
