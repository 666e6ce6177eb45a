// What a page sends the classroom server: any bytes as a student's message, as the teacher's,
// as a path, and as a text the teacher's feed carries. None may crash, and what is taken must
// be what the reader promises.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.hpp"
#include "web/json_text.hpp"
#include "web/page_messages.hpp"
#include "web/routes.hpp"
#include "web/utf8.hpp"

namespace {

bool valid_utf8(const std::string& text) {
  for (std::size_t pos = 0; pos < text.size();) {
    if (zf::next_code_point(text, pos) < 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  const zf::PageMessage student = zf::read_student_message(text);
  switch (student.kind) {
    case zf::PageMessage::kName:
      FUZZ_CHECK(text.size() <= zf::kMaxPageMessage);
      FUZZ_CHECK(zf::valid_student_name(student.value) && valid_utf8(student.value));
      FUZZ_CHECK("name " + student.value == text);
      break;
    case zf::PageMessage::kKey:
      FUZZ_CHECK((student.value.size() == 1 && student.value[0] != '\0') ||
                 (student.value.size() == 2 && student.value[0] == '\0' &&
                  student.value[1] != '\0'));
      break;
    case zf::PageMessage::kRefused:
      FUZZ_CHECK(!student.value.empty());
      break;
    default:
      FUZZ_CHECK(false);
  }

  const zf::PageMessage teacher = zf::read_teacher_message(text);
  FUZZ_CHECK(teacher.kind == zf::PageMessage::kEnd || teacher.kind == zf::PageMessage::kRefused);
  if (teacher.kind == zf::PageMessage::kEnd) FUZZ_CHECK("end " + teacher.value == text);

  const zf::Route route = zf::route_of(text);
  if (route.kind == zf::Route::kSessionFile) {
    FUZZ_CHECK(zf::plain_file_name(route.name));
    FUZZ_CHECK(route.name.find('/') == std::string::npos && route.name.find("..") != 0);
  }

  // The feed's strings are valid UTF-8 with nothing a page could take as markup or a line end.
  const std::string json = zf::json_string(text);
  FUZZ_CHECK(json.size() >= 2 && json.front() == '"' && json.back() == '"');
  FUZZ_CHECK(valid_utf8(json));
  for (const char c : json) {
    const auto b = static_cast<unsigned char>(c);
    FUZZ_CHECK(b >= 0x20 && c != '<' && c != '>' && c != '&');
  }
  return 0;
}
