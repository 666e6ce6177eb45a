// The events question builder on its own, and events questions through the whole program.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "console/random.hpp"
#include "frame/explorer_data.hpp"
#include "study/events_quiz.hpp"
#include "support/console_fixture.hpp"
#include "support/headless_run.hpp"

namespace zf {
namespace {

// Tests the events question at two levels. The helper build sets up a context, calls
// build_events_question once and keeps the expected answer, the top rows and the colours, so that
// a question can be examined for a chosen record, group, phrasing and seed. The later tests run
// the whole program to check the introduction, refused entries and the hint. Choice lines are
// traced back to the table by their full text, which shows both the record and the event that were
// drawn.
const std::string kPrefix = std::string{'Q', 26, ' '};

// The record and event field (kEvent1-kEvent4) whose text a choice line shows, or 0 and -1.
struct Shown {
  int record = 0;
  int field = -1;
};
// The comparison is exact, so the caller has to cut off the "1] " first, and a text cut short on
// the screen would come back as record 0.
Shown shown_on(const std::string& line_text) {
  for (int r = 1; r <= kExplorerCount; ++r) {
    for (int f = kEvent1; f <= kEvent4; ++f) {
      if (kExplorerData[r - 1].fields[f] == line_text) return {r, f};
    }
  }
  return {};
}

// Builds one question for the record in the range with the given seed.
struct Built {
  std::string expected;
  std::string rows[8];
  int foreground = 0;
  int background = 0;
};
Built build(int first, int last, int record, int phrasing, std::uint64_t seed,
            bool monochrome = false) {
  test::ConsoleFixture f("", seed);
  Context& ctx = f.ctx();
  // The builder takes the range, the record and the phrasing from the context, so they must be set
  // before the call.
  ctx.first_record = first;
  ctx.last_record = last;
  ctx.monochrome = monochrome;
  ctx.quiz.current_record = record;
  ctx.quiz.phrasing_number = phrasing;
  build_events_question(ctx);
  Built b;
  b.expected = ctx.quiz.expected_answer;
  // Element 0 stays empty so that an index is the same as the screen row.
  for (int r = 1; r < 8; ++r) b.rows[r] = f.row(r);
  b.foreground = f.console().screen().foreground();
  b.background = f.console().screen().background();
  return b;
}

TEST(EventsQuestion, FourConsecutiveRecordsOfTheGroupWithTheRecordOnTheAnswerLine) {
  struct Case {
    int first;
    int last;
    int record;
    std::set<int> positions;  // every answer line the record may stand on
  };
  const Case cases[] = {
      {1, 13, 1, {1}},           {1, 13, 2, {1, 2}},       {1, 13, 3, {1, 2, 3}},
      {1, 13, 13, {4}},          {1, 13, 12, {3, 4}},      {1, 13, 11, {2, 3, 4}},
      {1, 13, 10, {1, 2, 3, 4}}, {1, 13, 7, {1, 2, 3, 4}}, {14, 25, 14, {1}},
      {14, 25, 15, {1, 2}},      {14, 25, 25, {4}},        {14, 25, 19, {1, 2, 3, 4}},
      {26, 35, 26, {1}},         {36, 45, 45, {4}},        {1, 45, 2, {1, 2}},
      {1, 45, 42, {1, 2, 3, 4}}, {1, 45, 45, {4}},         {1, 45, 1, {1}},
  };
  for (const Case& c : cases) {
    std::set<int> seen_positions;
    std::set<int> seen_fields;
    // Many seeds are needed because the sets below must be filled completely: every allowed
    // position and all four events have to occur at least once.
    for (std::uint64_t seed = 1; seed <= 120; ++seed) {
      // The phrasing runs through 1 to 4 with the seed, so the choice lines are checked under each
      // of them.
      const Built b = build(c.first, c.last, c.record, 1 + static_cast<int>(seed % 4), seed);
      const std::string where = "group " + std::to_string(c.first) + "-" + std::to_string(c.last) +
                                " record " + std::to_string(c.record) + " seed " +
                                std::to_string(seed);
      ASSERT_EQ(b.expected.size(), 1u) << where;
      // The answer is a single digit, which the size check above ensures before it is converted.
      const int p = b.expected[0] - '0';
      ASSERT_TRUE(c.positions.count(p)) << where << " answer " << b.expected;
      seen_positions.insert(p);
      for (int line = 1; line <= 4; ++line) {
        const std::string& row = b.rows[3 + line];
        ASSERT_EQ(row.substr(0, 3), std::to_string(line) + "] ") << where;
        const Shown shown = shown_on(row.substr(3));
        EXPECT_EQ(shown.record, c.record + line - p) << where << " line " << line;
        EXPECT_GE(shown.record, c.first) << where;
        EXPECT_LE(shown.record, c.last) << where;
        if (line == p) seen_fields.insert(shown.field);
      }
    }
    EXPECT_EQ(seen_positions, c.positions) << "record " << c.record;
    // The answer line shows any one of the record's four events.
    EXPECT_EQ(seen_fields.size(), 4u) << "record " << c.record;
  }
}

TEST(EventsQuestion, SpanishRecord13ShowsRecords10To13) {
  const Built b = build(1, 13, 13, 3, 7);
  EXPECT_EQ(b.expected, "4");
  for (int line = 1; line <= 4; ++line) {
    EXPECT_EQ(shown_on(b.rows[3 + line].substr(3)).record, 9 + line);
  }
}

TEST(EventsQuestion, FourPhrasingsBehindThePrefix) {
  const std::string texts[] = {
      "Which number represents an activity by Ponce de Leon.",
      "Type the number representing an accomplishment of Ponce de Leon.",
      "Which of the following did Ponce de Leon accomplish?",
      "Ponce de Leon is associated with which of the following?",
  };
  for (int phrasing = 1; phrasing <= 4; ++phrasing) {
    const Built b = build(1, 45, 1, phrasing, 3);
    // Column 1 stays blank. The braces make the prefix a list of three characters, the letter Q,
    // character 26 and a space, so the text starts in column 5.
    EXPECT_EQ(b.rows[3], " " + kPrefix + texts[phrasing - 1]) << phrasing;
    EXPECT_EQ(b.rows[1], "");
    EXPECT_EQ(b.rows[2], "");
  }
}

TEST(EventsQuestion, LongestQuestionLineStaysOnItsRow) {
  // Phrasing 2 with record 13's name of 22 characters: prefix from column 2, text to 77.
  const Built b = build(1, 13, 13, 2, 5);
  // Four columns in front, 50 characters up to the name, 22 for the name and the period make 77.
  EXPECT_EQ(b.rows[3].size(), 77u);
  EXPECT_EQ(b.rows[4].substr(0, 3), "1] ");
  EXPECT_EQ(b.rows[3].back(), '.');
}

TEST(EventsQuestion, QuestionLineBrightChoicesAndLeftColoursNormal) {
  struct Case {
    bool monochrome;
    std::uint8_t question;
    std::uint8_t choice;
    int background;
  };
  // The upper half of an attribute byte is the background and the lower half the foreground: 0x1F
  // is bright white on blue and 0x17 normal white on blue. Monochrome uses the same foregrounds on
  // black.
  for (const Case c : {Case{false, 0x1F, 0x17, 1}, Case{true, 0x0F, 0x07, 0}}) {
    test::ConsoleFixture f("", 2);
    f.ctx().monochrome = c.monochrome;
    f.ctx().quiz.current_record = 20;
    build_events_question(f.ctx());
    EXPECT_EQ(f.attr_at(3, 2), c.question);
    EXPECT_EQ(f.attr_at(3, 10), c.question);
    EXPECT_EQ(f.attr_at(4, 1), c.choice);
    EXPECT_EQ(f.attr_at(7, 5), c.choice);
    // What is printed after the question takes the colours left here, so the bright foreground
    // must not remain set.
    EXPECT_EQ(f.console().screen().foreground(), 7);
    EXPECT_EQ(f.console().screen().background(), c.background);
  }
}

TEST(EventsQuestion, DrawsThePositionFirstThenOneEventPerLine) {
  for (std::uint64_t seed : {11u, 12u, 13u}) {
    // A second generator with the same seed repeats the builder's draws. The test therefore fixes
    // their order and number: one for the position, then one for each line from the top. An added
    // or moved draw in the builder changes the questions that a seed gives.
    Random r(seed);
    const int p = r.pick(4);  // record 20 of all explorers: any position
    const Built b = build(1, 45, 20, 1, seed);
    EXPECT_EQ(b.expected, std::to_string(p)) << seed;
    for (int line = 1; line <= 4; ++line) {
      const int field = kEvent1 + r.pick(4) - 1;
      EXPECT_EQ(b.rows[3 + line], std::to_string(line) + "] " +
                                      std::string(kExplorerData[20 + line - p - 1].fields[field]))
          << seed << " line " << line;
    }
  }
}

TEST(EventsQuestion, IntroContinuesTheHeading) {
  // Without an {ENTER} after the 3, the snapshot shows the introduction and not the first
  // question.
  const auto run = test::run_headless(test::kPastTitle + "3{SNAP}");
  ASSERT_GE(run.screens.size(), 1u);
  const std::string& s = run.screens[0];
  EXPECT_EQ(test::screen_row(s, 1), "              Guess the Historical Accomplishments:");
  EXPECT_EQ(test::screen_row(s, 3),
            "    Match the Number of the Accomplishment(s) associated with the Explorer:");
  EXPECT_EQ(test::screen_row(s, 4), std::string(78, '_'));
}

// The record a question screen asks about, from the name on row 3.
int record_asked(const std::string& screen) {
  const std::string row = test::screen_row(screen, 3);
  for (int r = kExplorerCount; r >= 1; --r) {
    const std::string name(kExplorerData[r - 1].fields[kName]);
    // A space on one side is enough, because the phrasings place the name differently: "by Ponce
    // de Leon." has a period right after it.
    if (row.find(" " + name) != std::string::npos || row.find(name + " ") != std::string::npos)
      return r;
  }
  return 0;
}

TEST(EventsQuiz, RefusedEntriesAskAgainAndTwelveIsJudgedWrong) {
  std::string keys = test::kPastTitle + "3{ENTER}{SNAP}";
  // The x answers the notice on row 24 and must not become part of the next entry; the judged
  // screen below shows 12 alone.
  for (const char* entry : {"5", "0", "14"}) keys += std::string(entry) + "{ENTER}{SNAP}x";
  keys += "12{ENTER}{SNAP}";
  const auto run = test::run_headless(keys);
  ASSERT_GE(run.screens.size(), 5u);
  const std::string& question = run.screens[0];
  EXPECT_EQ(test::screen_text(question, 3, 2, 1), "Q");
  for (int i = 1; i <= 3; ++i) {
    const std::string& refused = run.screens[i];
    EXPECT_EQ(test::screen_row(refused, 24),
              "    Numbers 1 TO 4 ONLY, please.                            + [ENTER] .")
        << i;
    // A refusal must leave the question and its four choices as they were, since the same question
    // is asked again.
    for (int r = 3; r <= 7; ++r)
      EXPECT_EQ(test::screen_row(refused, r), test::screen_row(question, r)) << i;
  }
  const std::string& judged = run.screens[4];
  EXPECT_EQ(test::screen_text(judged, 11, 10, 27), "==> The Correct Answer Was ");
  EXPECT_EQ(test::screen_text(judged, 9, 22, 3), " 12");
  EXPECT_NE(test::screen_row(judged, 14).find("  - Review Question (Y/N) <N>?"), std::string::npos);
}

TEST(EventsQuiz, HintShowsTheSpanOfExploration) {
  const auto run = test::run_headless(test::kPastTitle + "3{ENTER}?{ENTER}{SNAP}");
  ASSERT_GE(run.screens.size(), 1u);
  const std::string& s = run.screens[0];
  // The run does not choose the record, so it is read from the question, and the expected hint is
  // then built from the table.
  const int record = record_asked(s);
  ASSERT_GT(record, 0) << test::screen_row(s, 3);
  const std::string active(kExplorerData[record - 1].fields[kActive]);
  // The lead has 28 characters, so the width covers it and the whole span.
  EXPECT_EQ(test::screen_text(s, 16, 2, static_cast<int>(28 + active.size())),
            "The span of exploration was " + active);
  EXPECT_EQ(test::screen_text(s, 15, 2, 7), " Hint: ");
}

}  // namespace
}  // namespace zf
