// Test files as today's editors save them: LF line ends, UTF-8 or CP437 that happens to look
// like UTF-8; and typed drive paths that try to leave their drive.
#include <gtest/gtest.h>

#include "support/exams_support.hpp"

namespace zf::test {
namespace {

// The French test saved with LF line ends, and edited on two systems (every third line ended by
// LF alone, the rest by CR LF), shows the screens of the shipped CR LF file.
TEST(LineEnds, LfAndMixedTestsShowTheScreensOfTheirCrLfTwin) {
  const std::string keys =
      into_test("1", "2") + "{SNAP}A{ENTER}{SNAP}B{ENTER}{SNAP}C{ENTER}{ENTER}";
  const auto crlf = run_headless(keys, {"--drive", "A=" + kData.string()});
  ASSERT_GE(crlf.screens.size(), 3u);
  for (const char* folder : {"lf", "mixed"}) {
    const auto twin = run_headless(keys, {"--drive", "A=" + (kCheckFixtures / folder).string()});
    ASSERT_GE(twin.screens.size(), 3u) << folder;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(screen_text(twin.screens[i], 1, 2, 9), "QUESTION:") << folder << " " << i;
      EXPECT_EQ(twin.screens[i], crlf.screens[i]) << folder << " " << i;
    }
    const ToolRun check = run_tool({"--check", (kCheckFixtures / folder / "FREN.TST").string()});
    EXPECT_EQ(check.status, 0) << folder;
    EXPECT_EQ(check.out, "") << folder;
  }
}

// The bytes C9 AA are valid UTF-8 for a letter CP437 lacks: the file stays CP437, and its exam
// file holds the two signs as they stand.
TEST(Encodings, Cp437BytesThatLookLikeUtf8ReachTheExamFile) {
  TempDir out;
  const auto args = std::vector<std::string>{
      "--drive",   "A=" + (kCheckFixtures / "cp437_box").string(), "--drive", "B=" + out.str(),
      "--printer", "file:" + (out / "printer.out").string()};
  run_headless(into_test("3", "3") + "Y{ENTER}N{ENTER}{ENTER}", args);
  const std::string exam = read_bytes(out / "ENGL_A.EXM");
  EXPECT_NE(exam.find("Which sign stands here: \xC9\xAA?"), std::string::npos) << exam;
}

// A UTF-8 test of letters CP437 lacks: the screen shows each as its nearest CP437 letter
// (CP437's own ú, ñ and é stay), and --check names each such character once, with its line.
TEST(Encodings, LettersCp437LacksShowAsTheirNearestAndAreNamedOnce) {
  TempDir tests;
  const std::string file = (tests / "FREN.TST").string();
  write_bytes(file, crlf({"Nouveau monde,1,2",
                          "\\Who was \xC3\x81lvar N\xC3\xBA\xC3\xB1"
                          "ez\xE2\x80\xA6?\\",
                          "\xC3\x81lvar",
                          "Qu\xC3\xA9"
                          "bec \xE2\x80\x9C"
                          "fort\xE2\x80\x9D"}));
  const auto r = run_headless(into_test("1", "2") + "{SNAP}", {"--drive", "A=" + tests.str()});
  ASSERT_FALSE(r.screens.empty());
  EXPECT_EQ(screen_row(r.screens[0], 4),
            "Who was Alvar N\xC3\xBA\xC3\xB1"
            "ez...?");
  std::string choices = screen_row(r.screens[0], 7) + "|" + screen_row(r.screens[0], 8);
  EXPECT_NE(choices.find(") Alvar"), std::string::npos) << choices;
  EXPECT_NE(choices.find(") Qu\xC3\xA9"
                         "bec \"fort\""),
            std::string::npos)
      << choices;
  const ToolRun check = run_tool({"--check", file});
  EXPECT_EQ(check.out,
            file +
                ":2: \"\xC3\x81\" is not in the PC character set (CP437): the screen and the "
                "printer show \"A\"\n" +
                file +
                ":2: \"\xE2\x80\xA6\" is not in the PC character set (CP437): the screen and "
                "the printer show \"...\"\n" +
                file +
                ":4: \"\xE2\x80\x9C\" is not in the PC character set (CP437): the screen and "
                "the printer show \"\"\"\n" +
                file +
                ":4: \"\xE2\x80\x9D\" is not in the PC character set (CP437): the screen and "
                "the printer show \"\"\"\n");
}

// DOS stops ".." at the root of a drive: a typed C:..\..\ looks in C: itself.
TEST(TypedPaths, DotDotDoesNotLeaveTheDrive) {
  TempDir root;
  std::filesystem::create_directories(root / "c");
  write_bytes(root / "FREN.TST", simple_test("Outside", 1));
  const auto args = std::vector<std::string>{"--drive", "C=" + (root / "c").string()};
  const auto outside = run_headless(into_test("1", "2", "C:..\\..\\") + "{SNAP}{ENTER}", args);
  ASSERT_GE(outside.screens.size(), 1u);
  EXPECT_EQ(screen_row(outside.screens[0], 1), " The test file is NOT on this DISK/DRIVE/PATH.");

  write_bytes(root / "c" / "FREN.TST", simple_test("Inside", 1));
  const auto inside = run_headless(into_test("1", "2", "C:..\\..\\") + "{SNAP}", args);
  ASSERT_GE(inside.screens.size(), 1u);
  EXPECT_EQ(screen_text(inside.screens[0], 1, 2, 9), "QUESTION:");
}

}  // namespace
}  // namespace zf::test
