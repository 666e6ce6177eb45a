#pragma once
// SHA-256 digests, which tie a key manifest to the test file its forms were made from.
#include <string>
#include <string_view>

namespace zf {

// The digest of the bytes as 64 lower-case hex digits.
std::string sha256_hex(std::string_view bytes);

}  // namespace zf
