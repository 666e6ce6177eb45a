#pragma once
// The classroom's secrets: the teacher's token and each session's id and file key.
#include <cstddef>
#include <string>
#include <string_view>

namespace zf {

// bytes random bytes from the kernel (getrandom) as lower-case hex.
std::string random_hex(std::size_t bytes);
// True when given equals expected, compared in time that does not depend on where they differ.
bool same_secret(std::string_view given, std::string_view expected);

}  // namespace zf
