// A fixed seed gives the same forms every time: three exam files with their key manifest and
// one printed form of a small test, byte for byte as committed under golden/.
#include <gtest/gtest.h>

#include "support/exams_support.hpp"

namespace zf::test {
namespace {

const std::filesystem::path kGolden =
    std::filesystem::path(ZF_TEST_SOURCE_DIR) / "exams" / "golden";

TEST(Golden, ThreeExamFilesAndOnePrintedForm) {
  TempDir out;
  const std::string printer = (out / "PRINTER.OUT").string();
  const std::vector<std::string> args = {
      "--seed",         "7",         "--drive",        "A=" + kGolden.string(), "--drive",
      "B=" + out.str(), "--printer", "file:" + printer};
  // Disk: three versions with keys. Printer: one randomized version with its key.
  const auto disk = run_headless(into_test("3") + "Y3{ENTER}Y{ENTER}{ENTER}", args);
  const auto paper = run_headless(into_test("2") + "Y1{ENTER}Y{ENTER}{ENTER}", args);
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
}

}  // namespace
}  // namespace zf::test
