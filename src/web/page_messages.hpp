#pragma once
// The text messages a page sends, read strictly: anything but a well-formed message is refused
// (the server then closes that connection).
#include <cstddef>
#include <string>
#include <string_view>

namespace zf {

// No page message is longer.
inline constexpr std::size_t kMaxPageMessage = 256;
// A student's name: 1 to this many printable characters.
inline constexpr std::size_t kMaxNameCharacters = 40;

struct PageMessage {
  enum Kind { kName, kKey, kEnd, kRefused } kind = kRefused;
  // kName: the name (UTF-8); kKey: the key value (a CP437 byte, or 0 and a scan code);
  // kEnd: the session id; kRefused: why, for the page's "error" message.
  std::string value;
};

// "name NAME" and "key HEX" from a student's page.
PageMessage read_student_message(std::string_view text);
// "end SID" from the teacher's page.
PageMessage read_teacher_message(std::string_view text);

// True when name is valid UTF-8 of 1 to kMaxNameCharacters printable characters, not all
// blanks.
bool valid_student_name(std::string_view name);

}  // namespace zf
