/*
 * Checks how text messages from a page are turned into a kind and a value. A message is a word, a
 * space and its value, and whatever breaks the rules of its word comes back refused. Students and
 * teachers have separate readers, and the tables pair accepted messages with near misses.
 */
#include "web/page_messages.hpp"

#include <gtest/gtest.h>

namespace zf {
namespace {

TEST(PageMessages, NamesOfOneToFortyPrintableCharactersAreTaken) {
  struct Case {
    std::string text;
    bool taken;
  };
  // Length is counted in characters, not bytes. The 80 bytes of \xc3 would pass as 40 characters
  // if merely counted in pairs, but each is a lead byte with no continuation byte behind it.
  const Case cases[] = {
      {"name Ada", true},
      {"name " + std::string(40, 'x'), true},
      {"name " + std::string(41, 'x'), false},
      {"name \xc3\xa9l\xc3\xa8ve", true},              // UTF-8 letters count as one each
      {"name " + std::string(40 * 2, '\xc3'), false},  // broken UTF-8
      {"name ", false},
      {"name    ", false},   // blanks only
      {"name a\tb", false},  // a control character
      {"name a\x7f", false},
      {"name \xc2\x85", false},                     // a C1 control
      {"name \xed\xa0\x80", false},                 // a surrogate
      {"name \xc0\xaf", false},                     // an overlong slash
      {"name <img src=x onerror=alert(1)>", true},  // text, shown as text
      {"nam Ada", false},
  };
  for (const Case& c : cases) {
    const PageMessage m = read_student_message(c.text);
    EXPECT_EQ(m.kind == PageMessage::kName, c.taken) << c.text;
    if (c.taken) {
      // Five is the length of "name " with its space; the rest must come back byte for byte.
      EXPECT_EQ(m.value, c.text.substr(5));
    }
  }
}

TEST(PageMessages, KeysArePlainBytesOrZeroAndAScanCode) {
  struct Case {
    const char* text;
    std::string key;  // empty: refused
  };
  // One byte is a plain key; two bytes are taken only when the first is zero and the second is
  // not, so 0044 passes while 4141 and 0000 do not. The explicit length of 2 is needed because a
  // string built from a plain literal would stop at the zero byte.
  const Case cases[] = {
      {"key 0d", "\r"},
      {"key 41", "A"},
      {"key 82", "\x82"},
      {"key 0044", std::string("\0D", 2)},
      {"key 0086", std::string("\0\x86", 2)},
      {"key 00", ""},
      {"key 0000", ""},
      {"key 4141", ""},
      {"key 4", ""},
      {"key 0D", ""},  // upper-case hex
      {"key zz", ""},
      {"key 000d00", ""},
      {"key ", ""},
  };
  for (const Case& c : cases) {
    const PageMessage m = read_student_message(c.text);
    if (c.key.empty()) {
      EXPECT_EQ(m.kind, PageMessage::kRefused) << c.text;
    } else {
      EXPECT_EQ(m.kind, PageMessage::kKey) << c.text;
      EXPECT_EQ(m.value, c.key) << c.text;
    }
  }
}

TEST(PageMessages, TheTeacherEndsASessionByItsId) {
  EXPECT_EQ(read_teacher_message("end 0123abcd").kind, PageMessage::kEnd);
  EXPECT_EQ(read_teacher_message("end 0123abcd").value, "0123abcd");
  EXPECT_EQ(read_teacher_message("end ../x").kind, PageMessage::kRefused);
  EXPECT_EQ(read_teacher_message("end ").kind, PageMessage::kRefused);
  EXPECT_EQ(read_teacher_message("stop 12").kind, PageMessage::kRefused);
}

TEST(PageMessages, AMessageOverTheCapIsRefused) {
  // The word and its space put the message five bytes over the cap.
  EXPECT_EQ(read_student_message("name " + std::string(kMaxPageMessage, 'a')).kind,
            PageMessage::kRefused);
}

}  // namespace
}  // namespace zf
