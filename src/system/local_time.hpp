#pragma once
// The wall-clock time of day, which the virtual clock of headless runs does not replace.
#include <ctime>
#include <string>

namespace zf {

// The local time as ISO 8601 with its offset from UTC: 2026-03-07T14:05:09+01:00.
std::string local_time_iso8601(std::time_t when);
std::string local_time_iso8601();

}  // namespace zf
