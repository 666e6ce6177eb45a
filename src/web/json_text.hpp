#pragma once
// JSON strings for the teacher's feed.
#include <string>
#include <string_view>

namespace zf {

// text as a JSON string, quotes included: quote, backslash, control characters and < > &
// escaped, a byte that is no UTF-8 as U+FFFD.
std::string json_string(std::string_view text);

}  // namespace zf
