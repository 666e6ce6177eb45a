// A fixed seed gives the same forms every time: three exam files with their key manifest and
// one printed form of a small test, byte for byte as committed under golden/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "support/exams_support.hpp"

namespace zf::test {
namespace {

const std::filesystem::path kGolden =
    std::filesystem::path(ZF_TEST_SOURCE_DIR) / "exams" / "golden";

TEST(Golden, ThreeExamFilesAndOnePrintedForm) {
  TempDir out;
  TempDir paper_folder;
  const std::string printer = (out / "PRINTER.OUT").string();
  const std::vector<std::string> args = {
      "--seed",         "7",         "--drive",        "A=" + kGolden.string(), "--drive",
      "B=" + out.str(), "--printer", "file:" + printer};
  // Disk: three versions with keys. Printer: one randomized version with its key, and its key
  // manifest on a drive B: of its own.
  const auto disk = run_headless(into_test("3") + "Y3{ENTER}Y{ENTER}{ENTER}", args);
  auto paper_args = args;
  paper_args[4 + 1] = "B=" + paper_folder.str();
  const auto paper = run_headless(into_test("2") + "Y1{ENTER}Y{ENTER}{ENTER}", paper_args);
  EXPECT_EQ(screen_text(disk.last(), 4, 15, 15), "MAIN QUIZ MENU:");
  EXPECT_EQ(screen_text(paper.last(), 4, 15, 15), "MAIN QUIZ MENU:");
  const std::vector<std::string> names = {"FREN_A.EXM", "FREN_B.EXM", "FREN_C.EXM", "FREN_KEY.CSV",
                                          "PRINTER.OUT"};
  EXPECT_EQ(out.names(), names);
  for (const std::string& name : names) {
    const std::string expected = read_bytes(kGolden / name);
    ASSERT_FALSE(expected.empty()) << name;
    EXPECT_EQ(read_bytes(out / name), expected) << name;
  }
  EXPECT_EQ(paper_folder.names(), std::vector<std::string>{"FREN_KEY.CSV"});
  EXPECT_EQ(read_bytes(paper_folder / "FREN_KEY.CSV"), read_bytes(kGolden / "PRINTER_KEY.CSV"));
}

// Two forms of folder's FREN.TST (seed 3) written in each set give the files of folder/SET.
void expect_golden_sets(const std::filesystem::path& folder) {
  for (const std::string set : {"cp437", "utf8"}) {
    TempDir out;
    const std::vector<std::string> args = {
        "--seed",          "3", "--drive", "A=" + folder.string(), "--drive", "B=" + out.str(),
        "--exam-encoding", set};
    run_headless(into_test("3") + "Y2{ENTER}Y{ENTER}{ENTER}", args);
    const std::vector<std::string> names = {"FREN_A.EXM", "FREN_B.EXM", "FREN_KEY.CSV"};
    EXPECT_EQ(out.names(), names) << set;
    for (const std::string& name : names) {
      const std::string expected = read_bytes(folder / set / name);
      ASSERT_FALSE(expected.empty()) << set << " " << name;
      EXPECT_EQ(read_bytes(out / name), expected) << set << " " << name;
    }
  }
}

// A test of accented letters and box signs written as exam files in both sets: the CP437 files
// hold the test's bytes, the UTF-8 files each character as UTF-8 with the same CR LF line ends,
// and the key manifest is the same UTF-8 in both.
TEST(Golden, ExamFilesInBothSets) {
  const std::filesystem::path accented = kGolden / "accented";
  expect_golden_sets(accented);
  EXPECT_EQ(read_bytes(accented / "cp437" / "FREN_KEY.CSV"),
            read_bytes(accented / "utf8" / "FREN_KEY.CSV"));
  // Only characters differ: as many lines, each ended by CR LF, and the form feed-free files
  // hold no glyph of a control.
  const std::string utf8 = read_bytes(accented / "utf8" / "FREN_A.EXM");
  const std::string cp437 = read_bytes(accented / "cp437" / "FREN_A.EXM");
  EXPECT_EQ(split_crlf(utf8).size(), split_crlf(cp437).size());
  EXPECT_EQ(utf8.find("\xE2\x99\xAA"), std::string::npos);  // the glyph of CR
  EXPECT_EQ(utf8.find("\xE2\x97\x99"), std::string::npos);  // the glyph of LF
  EXPECT_NE(utf8.find("Qui a fond\xC3\xA9 Qu\xC3\xA9"
                      "bec en 1608?\r\n"),
            std::string::npos);
  EXPECT_NE(cp437.find("Qui a fond\x82 Qu\x82"
                       "bec en 1608?\r\n"),
            std::string::npos);
}

// A UTF-8 test of characters CP437 lacks (Á, À, Ő, "…", curly quotes, €, ‰): a UTF-8 exam file
// and the key manifest keep each as the teacher wrote it, while the screen and a CP437 exam
// file show its nearest CP437 letters. The two sets differ only in those characters.
TEST(Golden, AUtf8TestKeepsItsOwnCharactersInUtf8ExamFiles) {
  const std::filesystem::path unicode = kGolden / "unicode";
  expect_golden_sets(unicode);
  const std::string key = read_bytes(unicode / "utf8" / "FREN_KEY.CSV");
  EXPECT_EQ(read_bytes(unicode / "cp437" / "FREN_KEY.CSV"), key);
  EXPECT_NE(key.find(",O\xC3\xB9 \xC3\x81lvar N\xC3\xBA\xC3\xB1"
                     "ez Cabeza de Vaca \xC3\xA9"
                     "choua-t-il\xE2\x80\xA6?,"),
            std::string::npos)
      << key;
  EXPECT_NE(key.find(",Combien l\xE2\x80\x99"
                     "exp\xC3\xA9"
                     "dition co\xC3\xBBta-t-elle ?,"),
            std::string::npos)
      << key;

  const std::vector<std::string> utf8 = split_crlf(read_bytes(unicode / "utf8" / "FREN_A.EXM"));
  const std::vector<std::string> cp437 = split_crlf(read_bytes(unicode / "cp437" / "FREN_A.EXM"));
  ASSERT_EQ(utf8.size(), cp437.size());
  const auto has = [](const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  const struct {
    std::string own, nearest;
  } lines[] = {
      {"L\xE2\x80\x99"
       "Am\xC3\xA9rique \xE2\x80\x93 1528\xE2\x80\xA6 Form A" +
           std::string(28, ' ') + "Page  1",
       "L'Am\x82rique - 1528... Form A" + std::string(28, ' ') + "Page  1"},
      {"  2: O\xC3\xB9 \xC3\x81lvar N\xC3\xBA\xC3\xB1"
       "ez Cabeza de Vaca \xC3\xA9"
       "choua-t-il\xE2\x80\xA6?",
       "  2: O\x97 Alvar N\xA3\xA4"
       "ez Cabeza de Vaca \x82"
       "choua-t-il...?"},
      {"    c) \xC3\x96"
       "d\xC3\xB6n \xC5\x90ry",
       "    c) \x99"
       "d\x94n \x99ry"},
      {"    a) \xE2\x80\x9CJacques\xE2\x80\x9D Cartier", "    a) \"Jacques\" Cartier"},
      {"    c) \xC3\x80 Terre-Neuve   ", "    c) A Terre-Neuve   "},
      {"    a) 1 000 \xE2\x82\xAC", "    a) 1 000 EUR"},
      {"    b) Rien\xE2\x80\xA6", "    b) Rien..."},
  };
  for (const auto& line : lines) {
    EXPECT_TRUE(has(utf8, line.own)) << line.own;
    EXPECT_TRUE(has(cp437, line.nearest)) << line.nearest;
  }

  // The screen shows the nearest letters (CP437's own ú, ñ and Ö stay).
  const auto screen =
      run_headless(into_test("1") + "{SNAP}", {"--seed", "3", "--drive", "A=" + unicode.string()});
  ASSERT_FALSE(screen.screens.empty());
  EXPECT_EQ(screen_row(screen.screens[0], 7), "   A) \"Jacques\" Cartier");
  EXPECT_EQ(screen_row(screen.screens[0], 8),
            "   B) Alvar N\xC3\xBA\xC3\xB1"
            "ez Cabeza de Vaca");
  EXPECT_EQ(screen_row(screen.screens[0], 9),
            "   C) \xC3\x96"
            "d\xC3\xB6n \xC3\x96ry");
}

// The UTF-8 manifest is what a spreadsheet or a CSV library reads: here Python's csv module,
// which decodes it as UTF-8.
TEST(Golden, TheManifestReadsAsUtf8Csv) {
  const std::filesystem::path key = kGolden / "accented" / "utf8" / "FREN_KEY.CSV";
  if (std::system("python3 -c 'import csv' 2>/dev/null") != 0) GTEST_SKIP() << "no python3";
  const std::string command =
      "python3 -c \"import csv,sys; rows=list(csv.reader(open(sys.argv[1], "
      "encoding='utf-8', newline=''))); print(rows[0][5]); "
      "print(sorted(set(r[5] for r in rows[1:]))[-1])\" " +
      key.string();
  FILE* p = ::popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
  EXPECT_EQ(::pclose(p), 0);
  EXPECT_EQ(out,
            "text\nQui a fond\xC3\xA9 Qu\xC3\xA9"
            "bec en 1608?\n");
}

}  // namespace
}  // namespace zf::test
