/*
 * Formats a moment as local time, giving an empty text when the conversion or the formatting
 * fails.
 */
#include "system/local_time.hpp"

#include <time.h>

namespace zf {

std::string local_time_iso8601(std::time_t when) {
  std::tm local{};
  if (!::localtime_r(&when, &local)) return {};
  char text[40];
  // %z gives +0100; ISO 8601's extended form wants the colon: +01:00.
  if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local) == 0) return {};
  std::string out = text;
  // The sign is checked so that a text without a four-digit offset stays as it is.
  if (out.size() >= 5 && (out[out.size() - 5] == '+' || out[out.size() - 5] == '-'))
    out.insert(out.size() - 2, ":");
  return out;
}

std::string local_time_iso8601() { return local_time_iso8601(std::time(nullptr)); }

}  // namespace zf
