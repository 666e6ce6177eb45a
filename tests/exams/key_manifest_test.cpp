// The key manifest of a disk run: one row per form and position that agrees with every form's
// questions, choices and key block, with the run's seed and the digest of the test file.
#include "exams/key_manifest.hpp"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "exams/whole_numbers.hpp"
#include "files/csv.hpp"
#include "support/exams_support.hpp"
#include "system/sha256.hpp"

namespace zf::test {
namespace {

std::vector<std::vector<std::string>> manifest_rows(const std::string& bytes) {
  CsvReader reader(bytes);
  std::vector<std::vector<std::string>> rows;
  for (CsvRecord r; reader.next(r);) {
    EXPECT_EQ(r.error, "") << r.line;
    rows.push_back(r.fields);
  }
  return rows;
}

class KeyManifest : public ::testing::Test {
 protected:
  HeadlessRun run(const std::string& keys, std::vector<std::string> more = {}) {
    auto args = drive_args(tests_, out_, (printer_ / "printer.out").string());
    args.insert(args.end(), more.begin(), more.end());
    return run_headless(keys, args);
  }
  TempDir tests_;
  TempDir out_;
  TempDir printer_;
};

TEST_F(KeyManifest, AgreesWithEveryFormOfAThreeFormRun) {
  const std::string file = simple_test("Manifest", 4);
  write_bytes(tests_ / "FREN.TST", file);
  run(into_test("3") + "Y3{ENTER}Y{ENTER}{ENTER}", {"--seed", "11"});
  ASSERT_EQ(out_.names(),
            (std::vector<std::string>{"FREN_A.EXM", "FREN_B.EXM", "FREN_C.EXM", "FREN_KEY.CSV"}));
  const std::string bytes = read_bytes(out_ / "FREN_KEY.CSV");
  EXPECT_EQ(split_crlf(bytes).size(), 13u);  // CR LF rows: the header and 3 x 4
  const auto rows = manifest_rows(bytes);
  ASSERT_EQ(rows.size(), 13u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"form", "position", "question", "answer", "order",
                                               "text", "seed", "sha256"}));
  std::size_t r = 1;
  for (const char v : {'A', 'B', 'C'}) {
    const auto lines = split_crlf(read_bytes(out_ / (std::string("FREN_") + v + ".EXM")));
    std::set<std::string> questions;
    for (int i = 1; i <= 4; ++i, ++r) {
      const std::vector<std::string>& row = rows[r];
      ASSERT_EQ(row.size(), 8u);
      EXPECT_EQ(row[0], std::string(1, v));
      EXPECT_EQ(row[1], std::to_string(i));
      const std::string& q = row[2];
      questions.insert(q);
      EXPECT_EQ(row[5], "Question number " + q + "?");
      EXPECT_EQ(row[6], "11");
      EXPECT_EQ(row[7], sha256_hex(file));
      // The form shows that question at position i, with its choices as the order says.
      const auto at = std::find(lines.begin(), lines.end(),
                                whole_number_field(i, 3) + ": Question number " + q + "?");
      ASSERT_NE(at, lines.end()) << v << i;
      const std::string& order = row[4];
      ASSERT_EQ(order.size(), 4u);
      for (std::size_t k = 0; k < 4; ++k) {
        const std::string choice =
            order[k] == '1' ? "right " + q : "wrong " + q + "." + std::string(1, order[k]);
        EXPECT_EQ(*(at + 1 + static_cast<long>(k)),
                  "    " + std::string(1, static_cast<char>('a' + k)) + ") " + choice);
      }
      EXPECT_EQ(row[3], std::string(1, static_cast<char>('A' + order.find('1'))));
      // And its key block says the same.
      const std::string key_line = whole_number_text(i) + " " + row[3] + " " + order;
      EXPECT_NE(std::find(lines.begin(), lines.end(), key_line), lines.end()) << key_line;
    }
    EXPECT_EQ(questions.size(), 4u);
  }
}

// A disk run writes its manifest with or without the answer key; a printed run writes one too,
// on drive B: for a printer file (the current folder unless B: is mapped) and beside the PDF
// for a PDF printer, with the same rows as a disk run of the same seed.
TEST_F(KeyManifest, WrittenWithoutAnAnswerKeyAndForPrintedRuns) {
  write_bytes(tests_ / "FREN.TST", simple_test("Plain", 2));
  run(into_test("3") + "Y1{ENTER}N{ENTER}{ENTER}");
  EXPECT_EQ(out_.names(), (std::vector<std::string>{"FREN_A.EXM", "FREN_KEY.CSV"}));
  EXPECT_EQ(manifest_rows(read_bytes(out_ / "FREN_KEY.CSV")).size(), 3u);
  const std::string disk_key = read_bytes(out_ / "FREN_KEY.CSV");

  TempDir printed;
  auto args = drive_args(tests_, printed, (printer_ / "printer.out").string());
  const auto paper = run_headless(into_test("2") + "Y1{ENTER}Y{ENTER}{SNAP}{ENTER}", args);
  EXPECT_NE(read_bytes(printer_ / "printer.out").find("Plain Form A"), std::string::npos);
  EXPECT_EQ(printed.names(), std::vector<std::string>{"FREN_KEY.CSV"});
  EXPECT_EQ(read_bytes(printed / "FREN_KEY.CSV"), disk_key);
  ASSERT_FALSE(paper.screens.empty());
  EXPECT_EQ(screen_row(paper.screens[0], 1), "Your exam(s) has been printed.");
  EXPECT_EQ(screen_row(paper.screens[0], 2),
            "Written to the file " + (printer_ / "printer.out").string());
  // Listed at the exit after the printer file.
  EXPECT_EQ(paper.errors, (printer_ / "printer.out").string() + "\n" +
                              (printed / "FREN_KEY.CSV").string() + "\n");

  TempDir pdfs;
  auto pdf_args = drive_args(tests_, printed, "");
  pdf_args.insert(pdf_args.end(), {"--printer", "pdf:" + (pdfs / "forms.pdf").string()});
  const auto pdf = run_headless(into_test("2") + "Y1{ENTER}N{ENTER}{SNAP}{ENTER}", pdf_args);
  EXPECT_EQ(pdfs.names(), (std::vector<std::string>{"FREN_KEY.CSV", "forms.pdf"}));
  EXPECT_EQ(read_bytes(pdfs / "FREN_KEY.CSV"), disk_key);
  ASSERT_FALSE(pdf.screens.empty());
  EXPECT_EQ(screen_row(pdf.screens[0], 2),
            "Written to the PDF file " + (pdfs / "forms.pdf").string());
}

// What stands at the manifest's name and is not a manifest of ours (a folder, a teacher's own
// file) is left as it was: the manifest takes the next free name, said on the screen and at the
// exit; the exam files are complete. A manifest of ours is replaced.
TEST_F(KeyManifest, AFolderOrATeachersFileAtTheNameIsKept) {
  write_bytes(tests_ / "SPAN.TST", simple_test("Kept", 2));
  const std::string teachers = "name,mark\r\nAna,9\r\n";
  const struct {
    std::string what;
    std::function<void(const std::filesystem::path&)> put;
  } cases[] = {
      {"a folder",
       [](const std::filesystem::path& at) {
         std::filesystem::create_directory(at);
         write_bytes(at / "inside", "x");
       }},
      {"a teacher's file", [&](const std::filesystem::path& at) { write_bytes(at, teachers); }},
  };
  for (const auto& c : cases) {
    TempDir out;
    c.put(out / "SPAN_KEY.CSV");
    const auto r = run_headless(into_test("3", "1") + "Y2{ENTER}Y{ENTER}{SNAP}{ENTER}",
                                drive_args(tests_, out, (printer_ / "printer.out").string()));
    ASSERT_FALSE(r.screens.empty()) << c.what;
    EXPECT_EQ(screen_row(r.screens[0], 1), "Your exam(s) has been printed.") << c.what;
    EXPECT_EQ(screen_row(r.screens[0], 2), "The exam files are in " + out.str()) << c.what;
    EXPECT_EQ(screen_row(r.screens[0], 3),
              "The key is SPAN_KEY-2.CSV (SPAN_KEY.CSV is not a key and stays).")
        << c.what;
    EXPECT_EQ(out.names(), (std::vector<std::string>{"SPAN_A.EXM", "SPAN_B.EXM", "SPAN_KEY-2.CSV",
                                                     "SPAN_KEY.CSV"}))
        << c.what;
    EXPECT_EQ(manifest_rows(read_bytes(out / "SPAN_KEY-2.CSV")).size(), 5u) << c.what;
    EXPECT_NE(r.errors.find((out / "SPAN_KEY-2.CSV").string() + "\n"), std::string::npos)
        << r.errors;
    if (c.what == "a folder") {
      EXPECT_TRUE(std::filesystem::is_directory(out / "SPAN_KEY.CSV"));
    } else {
      EXPECT_EQ(read_bytes(out / "SPAN_KEY.CSV"), teachers);
    }
    // A second run replaces its own manifest at the second name.
    run_headless(into_test("3", "1") + "Y1{ENTER}Y{ENTER}{ENTER}{ENTER}",
                 drive_args(tests_, out, (printer_ / "printer.out").string()));
    EXPECT_EQ(manifest_rows(read_bytes(out / "SPAN_KEY-2.CSV")).size(), 3u) << c.what;
  }
}

// When only the manifest cannot be written the exam files are complete: one line says so,
// with the reason, and no drive is asked again. A drive of two inodes holds its folder and the
// one form, and nothing more.
TEST_F(KeyManifest, AManifestThatCannotBeWrittenIsOneLine) {
  TempDir small;
  if (::mount("tmpfs", small.str().c_str(), "tmpfs", 0, "size=1m,nr_inodes=2") != 0)
    GTEST_SKIP() << "a tmpfs cannot be mounted here: " << std::strerror(errno);
  write_bytes(tests_ / "FREN.TST", simple_test("Full", 1));
  const auto r =
      run(into_test("3") + "Y1{ENTER}N{ENTER}{SNAP}{ENTER}", {"--drive", "B=" + small.str()});
  std::vector<std::string> names = small.names();
  ::umount2(small.str().c_str(), MNT_DETACH);
  ASSERT_FALSE(r.screens.empty());
  EXPECT_EQ(screen_row(r.screens[0], 1), "Your exam(s) has been printed.");
  EXPECT_EQ(screen_row(r.screens[0], 3),
            "The exam files were written; the key FREN_KEY.CSV could not be: the disk is full");
  EXPECT_EQ(names, std::vector<std::string>{"FREN_A.EXM"});
}

// The digest is of the file's bytes as they were read, before a UTF-8 file is converted; the
// manifest is UTF-8, whatever the exam files' set.
TEST_F(KeyManifest, TheDigestIsOfTheBytesAsRead) {
  const std::string file =
      "\xEF\xBB\xBF" + crlf({"Bom,1,2", "\\Who reached Québec?\\", "Champlain", "Cartier"});
  write_bytes(tests_ / "FREN.TST", file);
  run(into_test("3") + "Y1{ENTER}N{ENTER}{ENTER}");
  const auto rows = manifest_rows(read_bytes(out_ / "FREN_KEY.CSV"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][7], sha256_hex(file));
  EXPECT_EQ(rows[1][5], "Who reached Québec?");
}

// A question text a spreadsheet would run as a formula is written with an apostrophe in front.
TEST_F(KeyManifest, AFormulaTextIsWrittenAsText) {
  write_bytes(tests_ / "FREN.TST",
              crlf({"Formulas,2,2", "\\=HYPERLINK(\"http://evil/\";\"click\")\\", "yes", "no",
                    "\\@SUM(1+1)\\", "yes", "no"}));
  run(into_test("3") + "Y1{ENTER}N{ENTER}{ENTER}", {"--seed", "3"});
  const std::string bytes = read_bytes(out_ / "FREN_KEY.CSV");
  EXPECT_NE(bytes.find(",\"'=HYPERLINK(\"\"http://evil/\"\";\"\"click\"\")\","), std::string::npos)
      << bytes;
  EXPECT_NE(bytes.find(",'@SUM(1+1),"), std::string::npos) << bytes;
  std::set<std::string> texts;
  for (const auto& row : manifest_rows(bytes)) {
    ASSERT_EQ(row.size(), 8u);
    texts.insert(std::string(csv_unguarded(row[5])));
  }
  EXPECT_EQ(texts,
            (std::set<std::string>{"text", "=HYPERLINK(\"http://evil/\";\"click\")", "@SUM(1+1)"}));
}

}  // namespace
}  // namespace zf::test
