// Test files as today's editors save them: LF line ends, UTF-8 or CP437 that happens to look
// like UTF-8; and typed drive paths that try to leave their drive.
#include <gtest/gtest.h>

#include <cstdio>

#include "support/exams_support.hpp"
#include "text/cp437.hpp"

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

// The text pdftotext finds in a PDF, with its layout; empty without pdftotext.
std::string pdf_text(const std::filesystem::path& pdf) {
  std::string out;
  if (std::FILE* pipe =
          ::popen(("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// A GIFT bank in UTF-8 imported, checked, taken on screen and printed: the test file keeps the
// bank's letters as they stand (UTF-8 after a byte order mark); --check names each letter
// CP437 lacks once, though it stands twice; the screen, a printer file (CP437) and a PDF show
// "Alvar", "Núñez" (CP437 has ú and ñ), "Québec" and "...".
TEST(Encodings, AnImportedUtf8BankIsShownAndPrintedWithTheNearestCp437Letters) {
  TempDir dir;
  TempDir out;
  const std::string alvar =
      "\xC3\x81lvar N\xC3\xBA\xC3\xB1"
      "ez";
  const std::string question = "Was it " + alvar +
                               " who sailed to Qu\xC3\xA9"
                               "bec\xE2\x80\xA6?";
  const auto bank = dir / "bank.gift";
  write_bytes(bank, "// explorers\n\n" + question + " {=" + alvar + " ~Champlain}\n");
  const std::string file = (dir / "OUT.TST").string();
  const ToolRun imported = run_tool({"--import", "gift", bank.string(), file});
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.err, "");
  EXPECT_EQ(read_bytes(file),
            "\xEF\xBB\xBF" + crlf({"\"bank\",1,2", "\\" + question + "\\", alvar, "Champlain"}));

  const ToolRun check = run_tool({"--check", file});
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out,
            file +
                ":2: \"\xC3\x81\" is not in the PC character set (CP437): the screen and the "
                "printer show \"A\"\n" +
                file +
                ":2: \"\xE2\x80\xA6\" is not in the PC character set (CP437): the screen and "
                "the printer show \"...\"\n");

  const std::string shown_alvar =
      "Alvar N\xC3\xBA\xC3\xB1"
      "ez";
  const std::string shown_question = "Was it " + shown_alvar +
                                     " who sailed to Qu\xC3\xA9"
                                     "bec...?";
  const auto screen = run_headless(kPastTitle + "T1{SNAP}", {file});
  ASSERT_FALSE(screen.screens.empty()) << screen.errors;
  EXPECT_EQ(screen_row(screen.screens[0], 4), shown_question);
  // The choices in the order the seed gives them.
  std::vector<std::string> choices = {screen_row(screen.screens[0], 7),
                                      screen_row(screen.screens[0], 8)};
  EXPECT_EQ(choices[0].substr(0, 6), "   A) ");
  EXPECT_EQ(choices[1].substr(0, 6), "   B) ");
  for (std::string& choice : choices) choice.erase(0, 6);
  std::sort(choices.begin(), choices.end());
  EXPECT_EQ(choices, (std::vector<std::string>{shown_alvar, "Champlain"}));

  // A printed run of one form and its key, to a printer file and to a PDF.
  const std::string printed_run = kPastTitle + "T2Y1{ENTER}Y{ENTER}{ENTER}";
  const auto lp = out / "lp";
  run_headless(printed_run,
               {"--drive", "B=" + out.str(), "--printer", "file:" + lp.string(), file});
  const std::string printed = read_bytes(lp);
  std::string from_file;
  cp437_file_text_to_utf8(printed, from_file);
  const std::vector<std::string> lines = split_crlf(from_file);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "  1.  " + shown_question), lines.end())
      << from_file;
  EXPECT_TRUE(std::find(lines.begin(), lines.end(), "    a) " + shown_alvar) != lines.end() ||
              std::find(lines.begin(), lines.end(), "    b) " + shown_alvar) != lines.end())
      << from_file;
  const auto pdf = out / "forms.pdf";
  run_headless(printed_run, {"--printer", "pdf:" + pdf.string(), file});
  ASSERT_EQ(read_bytes(pdf).rfind("%PDF-", 0), 0u);
  const std::string from_pdf = pdf_text(pdf);
  if (from_pdf.empty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  EXPECT_NE(from_pdf.find(" " + shown_question + "\n"), std::string::npos) << from_pdf;
  EXPECT_NE(from_pdf.find(") " + shown_alvar + "\n"), std::string::npos) << from_pdf;
  // Neither the printer's bytes nor the PDF hold the letters CP437 lacks.
  for (const std::string& text : {printed, from_pdf}) {
    EXPECT_EQ(text.find("\xC3\x81"), std::string::npos) << text;
    EXPECT_EQ(text.find("\xE2\x80\xA6"), std::string::npos) << text;
  }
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
