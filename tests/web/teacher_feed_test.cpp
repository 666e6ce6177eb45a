/*
 * Checks the path from a finished session's result row to the JSON a teacher's page receives.
 * ClassLog puts the student's name into the row and appends it to a ResultsStore, here held in
 * memory. teacher_feed_json then joins the live sessions with the logged rows, escaping names on
 * the way.
 */
#include "web/teacher_feed.hpp"

#include <gtest/gtest.h>

#include "web/json_text.hpp"

namespace zf {
namespace {

// A store in memory, as a district's shared store would stand behind the same calls.
class MemoryStore final : public ResultsStore {
 public:
  explicit MemoryStore(std::string text) : text_(std::move(text)) {}
  bool append(std::string_view header, std::string_view row, std::string& why) override {
    (void)why;
    // The header goes in once, ahead of the first row; later appends add just their row.
    if (text_.empty()) text_ = header;
    text_ += row;
    return true;
  }
  bool read_all(std::string& text, std::string& why) const override {
    (void)why;
    text = text_;
    return true;
  }

 private:
  std::string text_;
};

TEST(JsonText, NamesAreTextNeverMarkup) {
  EXPECT_EQ(json_string("<img src=x onerror=alert(1)>"),
            "\"\\u003cimg src=x onerror=alert(1)\\u003e\"");
  EXPECT_EQ(json_string("a\"b\\c\n"), "\"a\\\"b\\\\c\\u000a\"");
  // Valid UTF-8 passes through unchanged, but a lone 0xff byte cannot be decoded and becomes the
  // replacement character.
  EXPECT_EQ(json_string("\xc3\xa9"), "\"\xc3\xa9\"");
  EXPECT_EQ(json_string("\xff"), "\"\\ufffd\"");
}

TEST(ClassLog, ASessionsRowGetsTheStudentsNameAsItsUser) {
  auto store = std::make_unique<MemoryStore>("");
  // The log takes ownership of the store, so this plain pointer is good only while log lives.
  MemoryStore* seen = store.get();
  ClassLog log(std::move(store));
  std::vector<std::string> fields;
  std::string why;
  ASSERT_TRUE(
      log.append("2026-12-20T10:00:00,teacher,name,all,10,8,0.80,\r\n", "Ada, \"A\"", fields, why))
      << why;
  EXPECT_EQ(fields[1], "Ada, \"A\"");
  std::string text;
  ASSERT_TRUE(seen->read_all(text, why));
  // The name replaces the second field, teacher, and is quoted as CSV because it holds a comma;
  // its inner quotes are doubled.
  EXPECT_EQ(text,
            "time,user,mode,subject,questions,correct,score,missed\r\n"
            "2026-12-20T10:00:00,\"Ada, \"\"A\"\"\",name,all,10,8,0.80,\r\n");
  // A row with too few fields is refused and leaves the one logged row as it was.
  EXPECT_FALSE(log.append("not,a,row\r\n", "Ada", fields, why));
  EXPECT_EQ(log.rows().size(), 1u);
}

TEST(ClassLog, TheFeedHoldsTheSessionsAndTheRowsAlreadyLogged) {
  ClassLog log(std::make_unique<MemoryStore>(
      "time,user,mode,subject,questions,correct,score,missed\r\nt,Bo,dates,all,5,5,1.00,\r\n"));
  const std::string json = teacher_feed_json({{"ab12", "<b>Cy</b>", "menu", "", 3}}, log);
  EXPECT_EQ(json,
            "{\"sessions\":[{\"id\":\"ab12\",\"name\":\"\\u003cb\\u003eCy\\u003c/b\\u003e\","
            "\"mode\":\"menu\",\"last\":\"\",\"idle\":3}],\"log\":[[\"time\",\"user\",\"mode\","
            "\"subject\",\"questions\",\"correct\",\"score\",\"missed\"],[\"t\",\"Bo\",\"dates\","
            "\"all\",\"5\",\"5\",\"1.00\",\"\"]]}");
}

}  // namespace
}  // namespace zf
