// --check and --export of a large test file read a question at a time: the same problems, the
// same bytes and warnings, as of the file read whole, wherever the pieces cut it.
#include <gtest/gtest.h>

#include <random>

#include "support/exams_support.hpp"
#include "tools/check_tool.hpp"
#include "tools/export_tool.hpp"

namespace zf::test {
namespace {

// Number, text and order of the problems all end up in the compared strings, and a mismatch prints
// readably.
std::vector<std::string> lines_of(const std::vector<TestFileProblem>& problems) {
  std::vector<std::string> lines;
  for (const TestFileProblem& p : problems)
    lines.push_back(std::to_string(p.line) + ": " + p.message);
  return lines;
}

// The reference that the streamed check is held to. A file that cannot be read fails the
// expectation here and gives an empty list, so the caller goes on.
std::vector<std::string> whole_check(const std::string& file) {
  std::string reason;
  const auto reading = read_test_file(file, reason);
  EXPECT_TRUE(reading) << reason;
  return reading ? lines_of(check_test_file(*reading)) : std::vector<std::string>{};
}

// A test of questions with the faults a teacher's file may hold, drawn from seed, its lines
// ending at end; its counts are those given unless said (after the title).
std::string odd_test(unsigned seed, const std::string& end, int questions, int choices,
                     const std::string& counts = "") {
  // The standard fixes the sequence of mt19937 and the draws are reduced by plain modulo, so a
  // seed gives the same file everywhere. Each draw moves the sequence on: adding, dropping or
  // reordering one changes everything after it.
  std::mt19937 draw(seed);
  const auto chance = [&draw](int in) { return draw() % static_cast<unsigned>(in) == 0; };
  const std::string indents[] = {"", "  ", "   ", "\t", " \t "};
  const auto indent = [&] { return indents[draw() % 5]; };
  // Given counts replace only the numbers of the first line; the questions and choices written
  // below still follow the parameters, so the two can be made to disagree.
  std::string t =
      "\"Odd test " + std::to_string(seed) + "\"," +
      (counts.empty() ? std::to_string(questions) + "," + std::to_string(choices) : counts) + end;
  for (int q = 1; q <= questions; ++q) {
    const int text_lines = chance(15) ? 6 : 1 + static_cast<int>(draw() % 3);
    for (int l = 1; l <= text_lines; ++l) {
      std::string line =
          indent() + "\\Question " + std::to_string(q) + " line " + std::to_string(l);
      // The text before the filler is at least 18 characters, so with 240 to 539 more the line has
      // 258 or more and is past 255 every time.
      if (chance(20)) line += std::string(240 + draw() % 300, 'w');
      // The last text line normally closes with a backslash. One in twelve is left open, and of
      // the closed ones one in eight has text after the backslash.
      if (l == text_lines && !chance(12)) line += chance(8) ? "\\ after" : "\\";
      t += line + end;
    }
    for (int c = 1; c <= choices; ++c) {
      if (chance(40)) t += "\\a text line among the choices" + end;
      std::string choice = indent() + "Choice " + std::to_string(c);
      // These draws are independent and the later ones win: an emptied choice may still become
      // blanks or CHOICE 1, which differs from the first choice only in case.
      if (chance(25)) choice = "";
      if (chance(25)) choice = "   ";
      if (chance(20)) choice = "CHOICE 1";
      // An emptied choice gets 250 to 269 characters, on either side of 255, while "Choice 1" is
      // already at 258 with the shortest filler.
      if (chance(30)) choice += std::string(250 + draw() % 20, 'c');
      t += choice + end;
    }
    if (chance(10)) t += end;
  }
  return t;
}

// What an export leaves behind: the bytes put out, the warnings as text, the three flags.
struct Export {
  std::string bytes;
  std::vector<std::string> warnings;
  bool partial = false;
  bool changed = false;
  bool written = false;
};

// Field by field, so that a failure shows which part differs and what names the file and piece.
void expect_same_export(const Export& a, const Export& b, const std::string& what) {
  EXPECT_EQ(a.bytes, b.bytes) << what;
  EXPECT_EQ(a.warnings, b.warnings) << what;
  EXPECT_EQ(a.partial, b.partial) << what;
  EXPECT_EQ(a.changed, b.changed) << what;
  EXPECT_EQ(a.written, b.written) << what;
}

// Where a question that goes on into the next piece starts within a line cut at 255
// characters, the file is read whole; most pieces stream.
void expect_streamed_as_whole(const std::string& name, const std::string& bytes,
                              const std::vector<StreamPieces>& pieces) {
  TempDir dir;
  const std::string file = (dir / "T.TST").string();
  write_bytes(file, bytes);
  const auto whole = whole_check(file);
  std::string reason;
  const auto reading = read_test_file(file, reason);
  ASSERT_TRUE(reading) << reason;
  for (const ExportFormat format : {ExportFormat::kGift, ExportFormat::kAiken}) {
    Export whole_export;
    const auto put = [&whole_export](std::string_view piece) {
      whole_export.bytes += piece;
      return true;
    };
    // This list is handed on to every streamed export below without being cleared, so the
    // comparisons hold only if each export starts it afresh.
    std::vector<TestFileProblem> warnings;
    whole_export.written =
        export_test(*reading, format, put, warnings, whole_export.partial, &whole_export.changed);
    whole_export.warnings = lines_of(warnings);
    std::size_t streamed = 0;
    for (const StreamPieces& p : pieces) {
      const std::string what = name + " piece " + std::to_string(p.piece);
      // A new one for each piece size, since put_got appends: bytes left from an export that was
      // given up must not reach the next.
      Export got;
      const auto put_got = [&got](std::string_view piece) {
        got.bytes += piece;
        return true;
      };
      // False means the file was left to the whole read, which is allowed, so the size is passed
      // over and not counted.
      if (!export_streamed(file, p, format, put_got, warnings, got.partial, got.changed,
                           got.written))
        continue;
      ++streamed;
      got.warnings = lines_of(warnings);
      expect_same_export(got, whole_export, what);
    }
    // Keeps the skips from hiding everything: of eight sizes more than four, so at least five,
    // must really stream.
    EXPECT_GT(streamed, pieces.size() / 2) << name;
  }
  std::size_t streamed = 0;
  for (const StreamPieces& p : pieces) {
    std::vector<TestFileProblem> got;
    if (!check_streamed(file, p, got)) continue;
    ++streamed;
    EXPECT_EQ(lines_of(got), whole) << name << " piece " << p.piece;
  }
  EXPECT_GT(streamed, pieces.size() / 2) << name;
}

TEST(TestStreamed, GivesTheProblemsAndExportsOfTheWholeRead) {
  // Uneven sizes make the cuts fall at different places of the same file. The second number bounds
  // what is kept of a piece.
  const std::vector<StreamPieces> pieces = {{300, 4096},  {333, 4096},  {401, 4096},  {512, 4096},
                                            {1000, 4096}, {1777, 4096}, {4093, 8192}, {5000, 8192}};
  for (const std::string end : {"\n", "\r\n"}) {
    const std::string what = end == "\n" ? "LF" : "CR LF";
    for (unsigned seed = 1; seed <= 6; ++seed) {
      // Seeds 1 to 6 give 4, 5, 3, 4, 5 and 3 choices, so each count comes up twice. The cuts
      // below keep from 57 percent of the bytes (seed 1) to 92 (seed 6).
      const std::string t = odd_test(seed, end, 60, 3 + static_cast<int>(seed % 3));
      expect_streamed_as_whole(what + " seed " + std::to_string(seed), t, pieces);
      // Cut short, anywhere.
      expect_streamed_as_whole(what + " cut " + std::to_string(seed),
                               t.substr(0, t.size() * (50 + seed * 7) / 100), pieces);
    }
    const std::string t = odd_test(7, end, 60, 4);
    // Two shapes write a first line that disagrees with the questions: 60 announced where 70
    // follow, and 4 choices where there are 3. The one whose line goes on drops the first line of
    // t and puts its own in place.
    const std::pair<std::string, std::string> shapes[] = {
        {"lines after the last question", t + "left over" + end + end + "\\more" + end},
        {"blank lines after the last question", t + end + "  " + end + end},
        {"a question count below the file's", odd_test(8, end, 70, 4, "60,4")},
        {"a choice count the file does not follow", odd_test(9, end, 60, 3, "60,4")},
        {"the choice count's line goes on",
         "T,60,4,\\Q" + end + t.substr(t.find(end) + end.size())},
        {"no line end at the end", t + "last"},
    };
    for (const auto& [name, bytes] : shapes)
      expect_streamed_as_whole(what + " " + name, bytes, pieces);
  }
}

// Files whose rules are not those of each line alone, or that fit one piece, are read whole.
TEST(TestStreamed, LeavesOtherFilesToTheWholeRead) {
  const std::string t = odd_test(3, "\r\n", 60, 4);
  // All but the last add one oddity to the same CR LF test. The last is 200 bytes, less than the
  // piece of 300.
  const std::pair<std::string, std::string> files[] = {
      {"UTF-8", t + "\\Caf\xC3\xA9\r\n"},      {"CP437", t + "\\Caf\x82\r\n"},
      {"a lone CR", t + "\\Q\ra\r\n"},         {"a lone LF", t + "\\Q\na\r\n"},
      {"a CR at the end", t + "\r"},           {"an end mark", t + "\x1a"},
      {"no counts taken", "T,0.4,40\r\n" + t}, {"one piece", t.substr(0, 200)},
  };
  TempDir dir;
  for (const auto& [name, bytes] : files) {
    const std::string file = (dir / "T.TST").string();
    write_bytes(file, bytes);
    std::vector<TestFileProblem> got;
    EXPECT_FALSE(check_streamed(file, {300, 4096}, got)) << name;
  }
  std::vector<TestFileProblem> got;
  EXPECT_FALSE(check_streamed((dir / "MISSING.TST").string(), {300, 4096}, got));
  // A question longer than what is kept of a piece.
  write_bytes(dir / "T.TST", t);
  // Only the second number differs from the calls above. A short question with four choices
  // already takes about 61 bytes, 21 for its text line and 10 for each choice, so 40 cannot hold
  // it.
  EXPECT_FALSE(check_streamed((dir / "T.TST").string(), {300, 40}, got));
}

}  // namespace
}  // namespace zf::test
