// zanderfell --grade: sheets graded against the key manifest of their forms, an item analysis
// whose figures are worked out here by hand, and bad answer and key files told by their line.
#include "tools/grade_tool.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "files/csv.hpp"
#include "support/exams_support.hpp"
#include "support/small_disk.hpp"
#include "system/sha256.hpp"
#include "tools/csv_stream.hpp"

namespace zf::test {
namespace {

// Two forms of three questions with three choices; every row says where the file's first
// choice stands ("213": position b) shows it).
const std::string kKey = crlf({
    "form,position,question,answer,order,text,seed,sha256",
    "A,1,2,B,213,Who founded Quebec in 1608?,5,ab",
    "A,2,1,A,132,Who reached Florida in 1513?,5,ab",
    "A,3,3,C,321,Which river did Jacques Cartier sail up to reach Hochelaga in 1535?,5,ab",
    "B,1,3,A,123,Which river did Jacques Cartier sail up to reach Hochelaga in 1535?,5,ab",
    "B,2,2,C,321,Who founded Quebec in 1608?,5,ab",
    "B,3,1,C,231,Who reached Florida in 1513?,5,ab",
});

// Six sheets and three that cannot be graded (lines 8 to 10).
const std::string kAnswers =
    "student,form,answers\n"
    "ann,A,BAC\n"  // all right: 3
    "bob,B,ACC\n"  // all right: 3
    "cy,A,BB-\n"   // q2 right, q1 choice 3, q3 blank: 1
    "dee,B,BAA\n"  // q3 choice 2, q2 choice 3, q1 choice 2: 0
    "eve,A,CAB\n"  // q2 choice 3, q1 right, q3 choice 2: 1
    "fay,B,ACA\n"  // q3 right, q2 right, q1 choice 2: 2
    "gus,Q,ABC\n"
    "hal,A,AB\n"
    "ida,a,ABD\n";

class Grade : public ::testing::Test {
 protected:
  ToolRun grade(const std::string& key, const std::string& answers, bool to_file = false) {
    write_bytes(dir_ / "K_KEY.CSV", key);
    write_bytes(dir_ / "ANS.CSV", answers);
    std::vector<std::string> args = {"--grade", path("K_KEY.CSV"), path("ANS.CSV")};
    if (to_file) args.push_back(path("OUT.CSV"));
    return run_tool(args);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // "ANS.CSV:..." lines as the tool writes them, with the folder.
  std::string at(const std::string& rest) const { return path("ANS.CSV") + ":" + rest + "\n"; }

  TempDir dir_;
};

// Ranked by score: ann 3, bob 3, fay 2, cy 1, eve 1, dee 0. Six sheets make groups of
// round(0.27 * 6) = 2: top ann and bob; bottom dee and, for the one place left, cy and eve
// tied at 1 with the weight 1/2 each.
//   q1: right ann, bob, eve (3 of 6: 0.50); top 2, bottom 1/2 (eve): (2 - 0.5) / 2 = 0.75;
//       choice 2 by dee and fay, choice 3 by cy.
//   q2: right ann, bob, cy, fay (0.67); top 2, bottom 1/2 (cy): 0.75; choice 3 by dee and eve.
//   q3: right ann, bob, fay (0.50; cy left it blank); top 2, bottom 0: 1.00; choice 2 by dee
//       and eve.
const std::string kAnalysis =
    "Item analysis of 6 sheets; top and bottom 27%: 2 sheets each.\n"
    "question  right  discrimination  wrong choices picked (choice:times)  text\n"
    "       1   0.50            0.75  2:2 3:1                              Who reached Florida "
    "in 1513?\n"
    "       2   0.67            0.75  2:0 3:2                              Who founded Quebec in "
    "1608?\n"
    "       3   0.50            1.00  2:2 3:0                              Which river did "
    "Jacques Cartier sail up ...\n";

const std::string kSheets =
    crlf({"student,form,correct,wrong,blank,percent", "ann,A,3,0,0,100.0", "bob,B,3,0,0,100.0",
          "cy,A,1,1,1,33.3", "dee,B,0,3,0,0.0", "eve,A,1,2,0,33.3", "fay,B,2,1,0,66.7"});

TEST_F(Grade, SheetsAndAnItemAnalysisWorkedOutByHand) {
  const auto r = grade(kKey, kAnswers);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kSheets + "\n" + kAnalysis);
  EXPECT_EQ(r.err, at("8: the form 'Q' is not in the key") +
                       at("9: 2 answers where the form has 3") +
                       at("10: the letter D at position 3 is past the 3 choices"));

  // With OUT.CSV the sheets go there and standard output holds the analysis alone.
  const auto to_file = grade(kKey, kAnswers, true);
  EXPECT_EQ(to_file.status, 1);
  EXPECT_EQ(read_bytes(dir_ / "OUT.CSV"), kSheets);
  EXPECT_EQ(to_file.out, kAnalysis);
}

// Ten sheets of form A (right: BAC), groups of round(2.7) = 3, ties at both cuts:
//   top: kim (3) whole, and ari, zoe, bea tied at 2 for two places: 2/3 each;
//   bottom: ned and eli (0) whole, and lou, cal, max, dan tied at 1 for one place: 1/4 each.
//   q1 (position 2): right kim, ari, bea, cal (0.40); top 1 + 2 * 2/3, bottom 1/4 (cal):
//       (2.333 - 0.25) / 3 = 0.69; choice 3 by zoe, choice 2 by dan and ned.
//   q2 (position 1): right kim, ari, zoe, lou, dan (0.50); top 1 + 2 * 2/3, bottom 2 * 1/4:
//       0.61; choice 3 by bea, choice 2 by ned.
//   q3 (position 3): right kim, zoe, bea, max (0.40); top 2.333, bottom 1/4 (max): 0.69;
//       choice 3 by ari and ned, choice 2 by dan.
TEST_F(Grade, SheetsTiedAtTheCutShareItsPlacesWhateverTheOrderOfTheRows) {
  const std::vector<std::string> rows = {"kim,A,BAC", "ari,A,BAA", "zoe,A,BBC", "bea,A,CAC",
                                         "lou,A,B--", "cal,A,-A-", "max,A,--C", "dan,A,BCB",
                                         "ned,A,ACA", "eli,A,---"};
  const std::string table =
      "Item analysis of 10 sheets; top and bottom 27%: 3 sheets each.\n"
      "question  right  discrimination  wrong choices picked (choice:times)  text\n"
      "       1   0.40            0.69  2:2 3:1                              Who reached "
      "Florida in 1513?\n"
      "       2   0.50            0.61  2:1 3:1                              Who founded Quebec "
      "in 1608?\n"
      "       3   0.40            0.69  2:1 3:2                              Which river did "
      "Jacques Cartier sail up ...\n";
  const std::vector<std::string> reversed(rows.rbegin(), rows.rend());
  std::vector<std::string> by_name = rows;
  std::sort(by_name.begin(), by_name.end());
  using Rows = const std::vector<std::string>*;
  for (const Rows order : {Rows{&rows}, Rows{&reversed}, Rows{&by_name}}) {
    std::string answers = "student,form,answers\r\n";
    for (const std::string& row : *order) answers += row + "\r\n";
    const auto r = grade(kKey, answers, true);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, table) << order->front();
  }
}

TEST_F(Grade, FiguresOfTheAnalysis) {
  EXPECT_EQ(group_size(1), 1);
  EXPECT_EQ(group_size(4), 1);
  EXPECT_EQ(group_size(6), 2);
  EXPECT_EQ(group_size(30), 8);
  EXPECT_EQ(group_size(100), 27);
  // No sheets: nothing to share out, and no division by zero.
  const auto r = grade(kKey, "student,form,answers\r\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, crlf({"student,form,correct,wrong,blank,percent"}) + "\n" +
                       "Item analysis of 0 sheets.\n");
}

// A three-form disk run graded from its own manifest: all right, all wrong, half right and a
// sheet of a form that was never written.
TEST_F(Grade, TheFormsOfADiskRun) {
  TempDir tests;
  write_bytes(tests / "FREN.TST", simple_test("Graded", 4));
  run_headless(into_test("3") + "Y3{ENTER}Y{ENTER}{ENTER}", drive_args(tests, dir_));
  const std::string key = read_bytes(dir_ / "FREN_KEY.CSV");
  CsvReader reader(key);
  std::map<char, std::string> right;
  CsvRecord record;
  reader.next(record);
  while (reader.next(record)) right[record.fields.at(0)[0]] += record.fields.at(3);
  ASSERT_EQ(right.size(), 3u);
  const auto wrong_of = [](const std::string& letters) {
    std::string out;
    for (const char c : letters) out += c == 'A' ? 'B' : 'A';
    return out;
  };
  const std::string half = right['C'].substr(0, 2) + wrong_of(right['C'].substr(2));
  write_bytes(dir_ / "ANSWERS.CSV", crlf({"student,form,answers", "all right,A," + right['A'],
                                          "all wrong,B," + wrong_of(right['B']),
                                          "half right,C," + half, "lost,D," + right['A']}));
  const auto r = run_tool({"--grade", (dir_ / "FREN_KEY.CSV").string(),
                           (dir_ / "ANSWERS.CSV").string(), (dir_ / "OUT.CSV").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, (dir_ / "ANSWERS.CSV").string() + ":5: the form 'D' is not in the key\n");
  EXPECT_EQ(read_bytes(dir_ / "OUT.CSV"),
            crlf({"student,form,correct,wrong,blank,percent", "all right,A,4,0,0,100.0",
                  "all wrong,B,0,4,0,0.0", "half right,C,2,2,0,50.0"}));
  // Three sheets: groups of one, the best against the worst.
  EXPECT_NE(r.out.find("top and bottom 27%: 1 sheet each."), std::string::npos) << r.out;
  for (int q = 1; q <= 4; ++q) {
    const std::string lead = "       " + std::to_string(q) + "   ";
    const auto line = r.out.find(lead);
    ASSERT_NE(line, std::string::npos) << q;
    EXPECT_EQ(r.out.substr(line + lead.size() + 4, 16), std::string(12, ' ') + "1.00") << q;
    EXPECT_NE(r.out.find("Question number " + std::to_string(q) + "?", line), std::string::npos);
  }
}

// A printed run writes no exam files, only its key manifest (beside a PDF, or on drive B: for
// a printer file): the manifest alone grades a right sheet and a sheet of one wrong answer.
TEST_F(Grade, TheKeyManifestOfAPrintedRun) {
  TempDir tests;
  write_bytes(tests / "FREN.TST", simple_test("Printed", 4));
  struct Case {
    const char* printer;
    std::string where;  // the folder the manifest goes to
  };
  TempDir beside_pdf;
  TempDir drive_b;
  const Case cases[] = {{"pdf:", beside_pdf.str()}, {"file:", drive_b.str()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer);
    const std::filesystem::path folder = c.where;
    const std::string target =
        c.printer + (folder / (c.printer == std::string("pdf:") ? "forms.pdf" : "lp")).string();
    run_headless(
        into_test("2") + "Y2{ENTER}Y{ENTER}{ENTER}",
        {"--drive", "A=" + tests.str(), "--drive", "B=" + drive_b.str(), "--printer", target});
    const auto manifest = folder / "FREN_KEY.CSV";
    ASSERT_TRUE(std::filesystem::exists(manifest));
    for (const auto& e : std::filesystem::directory_iterator(folder))
      EXPECT_NE(e.path().extension(), ".EXM") << e.path();
    const std::string manifest_text = read_bytes(manifest);  // the reader keeps a view of it
    CsvReader reader(manifest_text);
    std::map<char, std::string> right;
    CsvRecord record;
    reader.next(record);
    while (reader.next(record)) right[record.fields.at(0)[0]] += record.fields.at(3);
    ASSERT_EQ(right.size(), 2u);
    ASSERT_EQ(right['B'].size(), 4u);
    std::string one_wrong = right['B'];
    one_wrong[2] = one_wrong[2] == 'A' ? 'B' : 'A';
    const auto answers = folder / "ANSWERS.CSV";
    write_bytes(answers,
                crlf({"student,form,answers", "ann,A," + right['A'], "bob,B," + one_wrong}));
    const auto r = run_tool({"--grade", manifest.string(), answers.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.substr(0, r.out.find("\n\n") + 1),
              crlf({"student,form,correct,wrong,blank,percent", "ann,A,4,0,0,100.0",
                    "bob,B,3,1,0,75.0"}));
    EXPECT_NE(r.out.find("Item analysis of 2 sheets; top and bottom 27%: 1 sheet each.\n"),
              std::string::npos)
        << r.out;
  }
}

TEST_F(Grade, BadAnswerFilesAreToldByLine) {
  struct Case {
    std::string answers;
    int status;
    std::string err;  // the first line of standard error; empty: none
    std::string sheet;
  };
  const std::string head = "student,form,answers\r\n";
  const Case cases[] = {
      // Quotes, a comma, a byte order mark, CR LF: a sound sheet.
      {"\xEF\xBB\xBF" + head + "\"Doe, \"\"JJ\"\"\",A,BAC\r\n", 0, "",
       "\"Doe, \"\"JJ\"\"\",A,3,0,0,100.0"},
      // A quote inside a name, on a line that ends in a lone CR: quoted in the table.
      {head + "an\"n,A,BAC\rbob,B,ACC\r", 0, "", "\"an\"\"n\",A,3,0,0,100.0"},
      // LF, empty rows and a row of empty fields are passed over; lower case is read as upper.
      {"student,form,answers\n\n,,\n\nann,a,bac\n\n", 0, "", "ann,A,3,0,0,100.0"},
      // Columns in any order and case; one of no use is named, nothing is left out.
      {"Answers,CLASS,Student,form\nBAC,7b,ann,A\n", 0, "1: the column 'CLASS' is not used",
       "ann,A,3,0,0,100.0"},
      {head + "ann,A\r\n", 1, "2: 2 fields where the header has 3", ""},
      // Blanks around every field are dropped (a blank after each comma), the answers' too
      // unless they have the form's length as written; a blank inside is no answer.
      {head + "ann, A, BAC\r\n", 0, "", "ann,A,3,0,0,100.0"},
      {head + " ann ,\tA , B C \r\n", 0, "", "ann,A,2,0,1,66.7"},
      {head + "ann,A, BA\r\n", 0, "", "ann,A,0,2,1,0.0"},
      {head + "ann,A,B1C\r\n", 1, "2: '1' at position 2 is not a letter, a blank or -", ""},
      // A UTF-8 letter is shown as itself and counted as one character; a byte of the PC
      // character set as its letter.
      {head + "ann,A,B\xc3\xa9"
              "C\r\n",
       1, "2: '\xc3\xa9' at position 2 is not a letter, a blank or -", ""},
      {head + "ann,A,B\x82"
              "C\r\n",
       1, "2: '\xc3\xa9' at position 2 is not a letter, a blank or -", ""},
      {head + "ann,A,BA\xc3\xa9"
              "C\r\n",
       1, "2: 4 answers where the form has 3", ""},
      // A field a spreadsheet would run is read without the apostrophe that guards it, and
      // a student's name is written with one again.
      {head + "'=ann,A,BAC\r\n", 0, "", "'=ann,A,3,0,0,100.0"},
      {head + "=1+2,A,'-AC\r\n", 0, "", "'=1+2,A,2,0,1,66.7"},
      // The same student twice: both graded, both lines named.
      {head + "ann,A,BAC\r\nbob,B,ACC\r\n ann ,B,ACA\r\n", 1,
       "4: the student 'ann' is on line 2 too", "ann,B,2,1,0,66.7"},
      {head + "ann,A,\"BAC\r\n", 1, "2: a quoted field is not closed", ""},
      {head + "ann,A,\"BA\"C\r\n", 1, "2: text after a closing quote", ""},
      {head + "ann,A," + std::string(2 << 20, 'A') + "\r\n", 1, "2: a field is longer than 1 MB",
       ""},
      {head + "ann,A," + std::string(500000, 'A') + "\r\n", 1,
       "2: 500000 answers where the form has 3", ""},
      {head + std::string("\x01\xff\xfe,\x80,\0\0", 9) + "\r\n", 1,
       "2: the form '\xc3\x87' is not in the key", ""},
      // A UTF-8 form longer than is shown is cut before its "é", not inside it.
      {head + "ann," + std::string(19, 'x') + "\xc3\xa9,BAC\r\n", 1,
       "2: the form '" + std::string(19, 'x') + "...' is not in the key", ""},
      {"student,answers\r\nann,BAC\r\n", 2, "1: no 'form' column", ""},
      {"", 2, "", ""},
  };
  for (const Case& c : cases) {
    const auto r = grade(kKey, c.answers);
    const std::string shown = c.answers.substr(0, 40);
    EXPECT_EQ(r.status, c.status) << shown;
    const std::string first_err = r.err.substr(0, r.err.find('\n') + 1);
    if (!c.err.empty()) {
      EXPECT_EQ(first_err, at(c.err)) << shown;
    } else if (c.status != 2) {
      EXPECT_EQ(r.err, "") << shown;
    }
    if (!c.sheet.empty()) {
      EXPECT_NE(r.out.find("\r\n" + c.sheet + "\r\n"), std::string::npos) << shown;
    }
  }
  EXPECT_EQ(grade(kKey, "").err, path("ANS.CSV") + ": no header row (student,form,answers)\n");
  const auto missing = run_tool({"--grade", path("K_KEY.CSV"), path("NONE.CSV")});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, path("NONE.CSV") + ": cannot read: no such file\n");
}

TEST_F(Grade, AKeyThatDoesNotHoldTogetherIsRefused) {
  const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    std::string key;
    std::string err;
  };
  const std::string k = path("K_KEY.CSV");
  const Case cases[] = {
      {replaced(kKey, "A,2,1,A,132", "A,2,1,B,132"), k + ":3: the answer does not agree with "
                                                         "the order"},
      {replaced(kKey, "B,2,2,C,321,Who founded Quebec in 1608?,5,ab",
                "B,2,2,C,321,Who founded Quebec in 1608?,6,ab"),
       k + ":6: the seed or the sha256 differs from the first row's: two sets"},
      {replaced(kKey, "B,3,1,C,231", "B,3,2,C,231"),
       k + ":7: question 2 has another text than on an earlier row"},
      {replaced(kKey, "A,3,3,C,321", "A,4,3,C,321"), k + ":4: form A position 4 is out of order"},
      {replaced(kKey, "A,1,2,B,213", "A,1,2,B,113"),
       k + ":2: the order does not show every choice once"},
      {replaced(kKey, "B,1,3,A,123", "b,1,3,A,123"), k + ":5: the form is not a letter A to Z"},
      {kKey.substr(0, kKey.rfind("B,3,")), k + ": form B has 2 positions, form A has 3"},
      {"form,position,question,answer,text\r\n", k + ":1: no 'order' column"},
      {crlf({"form,position,question,answer,order,text"}), k + ": no rows, not a key manifest"},
  };
  for (const Case& c : cases) {
    const auto r = grade(c.key, kAnswers);
    EXPECT_EQ(r.status, 2) << c.err;
    EXPECT_EQ(r.err, c.err + "\n");
    EXPECT_EQ(r.out, "");
  }
  // An output file that is one of the inputs is never written over.
  write_bytes(dir_ / "K_KEY.CSV", kKey);
  write_bytes(dir_ / "ANS.CSV", kAnswers);
  const auto r = run_tool({"--grade", path("K_KEY.CSV"), path("ANS.CSV"), path("ANS.CSV")});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(read_bytes(dir_ / "ANS.CSV"), kAnswers);
}

// A manifest kept from an earlier run does not fit the exam files written since.
TEST_F(Grade, AKeyThatDoesNotMatchItsExamFilesIsRefused) {
  TempDir tests;
  write_bytes(tests / "FREN.TST", simple_test("Graded", 4));
  const std::string keys = into_test("3") + "Y2{ENTER}Y{ENTER}{ENTER}";
  auto args = drive_args(tests, dir_);
  args.insert(args.end(), {"--seed", "3"});
  run_headless(keys, args);
  const std::string old_key = read_bytes(dir_ / "FREN_KEY.CSV");
  write_bytes(dir_ / "ANS.CSV", "student,form,answers\r\n");
  const std::vector<std::string> grade_args = {"--grade", path("FREN_KEY.CSV"), path("ANS.CSV")};
  EXPECT_EQ(run_tool(grade_args).status, 0);

  args.back() = "4";
  run_headless(keys, args);
  const std::string new_key = read_bytes(dir_ / "FREN_KEY.CSV");
  write_bytes(dir_ / "FREN_KEY.CSV", old_key);
  const auto r = run_tool(grade_args);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.rfind(path("FREN_KEY.CSV") + ": does not match FREN_A.EXM: ", 0), 0u) << r.err;

  // Only the key block differs: the same questions in the same places, other choices.
  write_bytes(dir_ / "FREN_KEY.CSV", new_key);
  ASSERT_EQ(run_tool(grade_args).status, 0);
  std::string exam = read_bytes(dir_ / "FREN_B.EXM");
  const auto key_line = exam.rfind("\r\n 4 ");
  ASSERT_NE(key_line, std::string::npos);
  exam[key_line + 5] = exam[key_line + 5] == 'A' ? 'B' : 'A';
  write_bytes(dir_ / "FREN_B.EXM", exam);
  const auto block = run_tool(grade_args);
  EXPECT_EQ(block.status, 2);
  EXPECT_EQ(block.err, path("FREN_KEY.CSV") +
                           ": does not match FREN_B.EXM: its answer key differs at position 4\n");
}

// Every choice line is compared: a) and b) of a question swapped on one form no longer read
// as the same choices on the other form. The key finds its exam files by its own name in any
// case, and under any other name by the files that show its questions.
TEST_F(Grade, SwappedChoiceLinesAreRefusedWhateverTheKeyIsCalled) {
  TempDir tests;
  write_bytes(tests / "FREN.TST", simple_test("Graded", 4));
  run_headless(into_test("3") + "Y2{ENTER}Y{ENTER}{ENTER}", drive_args(tests, dir_));
  write_bytes(dir_ / "ANS.CSV", "student,form,answers\r\n");
  std::vector<std::string> lines = split_crlf(read_bytes(dir_ / "FREN_A.EXM"));
  std::size_t a = 0;
  while (a < lines.size() && lines[a].rfind("    a) ", 0) != 0) ++a;
  ASSERT_LT(a + 1, lines.size());
  ASSERT_EQ(lines[a + 1].rfind("    b) ", 0), 0u);
  std::swap(lines[a][4], lines[a + 1][4]);
  std::swap(lines[a], lines[a + 1]);
  std::string exam;
  for (const std::string& line : lines) exam += line + "\r\n";
  write_bytes(dir_ / "FREN_A.EXM", exam);

  std::filesystem::rename(dir_ / "FREN_KEY.CSV", dir_ / "fren_key.csv");
  std::string last = "fren_key.csv";
  for (const std::string name : {"fren_key.csv", "FREN_KEY-2.CSV", "midterm.csv"}) {
    if (name != last) std::filesystem::rename(dir_ / last, dir_ / name);
    last = name;
    const auto r = run_tool({"--grade", path(name), path("ANS.CSV")});
    EXPECT_EQ(r.status, 2) << name;
    const std::string lead = path(name) + ": does not match FREN_B.EXM: FREN_B.EXM:";
    EXPECT_EQ(r.err.rfind(lead, 0), 0u) << r.err;
    const auto on_a = r.err.find(" reads otherwise on FREN_A.EXM:");
    ASSERT_NE(on_a, std::string::npos) << r.err;
    const std::string line_a = r.err.substr(on_a + 31);
    EXPECT_TRUE(line_a == std::to_string(a + 1) + "\n" || line_a == std::to_string(a + 2) + "\n")
        << r.err;
  }
  // With the lines back in place the same key grades.
  std::swap(lines[a][4], lines[a + 1][4]);
  std::swap(lines[a], lines[a + 1]);
  exam.clear();
  for (const std::string& line : lines) exam += line + "\r\n";
  write_bytes(dir_ / "FREN_A.EXM", exam);
  EXPECT_EQ(run_tool({"--grade", path("midterm.csv"), path("ANS.CSV")}).status, 0);
}

// A class of 20,000 sheets on 26 forms of 100 questions, made the same way on every machine:
// names with commas and quotes, lower case, blanks and dashes, CR LF and LF rows. The sheets'
// table and the analysis but its discrimination column (where sheets tied at the cut now share
// its places) are the bytes the grader gave when it held the whole files, by their SHA-256.
TEST_F(Grade, AStreamedLargeClassGivesTheBytesOfTheWholeFileGrader) {
  std::uint64_t state = 12345;
  const auto next = [&state](std::uint64_t n) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return (state >> 33) % n;
  };
  constexpr int kForms = 26, kQuestions = 100, kClass = 20000;
  std::string key = "form,position,question,answer,order,text,seed,sha256\r\n";
  std::vector<std::string> right(kForms);
  for (int f = 0; f < kForms; ++f) {
    std::vector<int> order(kQuestions);
    for (int q = 0; q < kQuestions; ++q) order[q] = q + 1;
    for (int q = kQuestions - 1; q > 0; --q) std::swap(order[q], order[next(q + 1)]);
    for (int i = 0; i < kQuestions; ++i) {
      std::string digits = "1234";
      for (int k = 3; k > 0; --k) std::swap(digits[k], digits[next(k + 1)]);
      const char letter = static_cast<char>('A' + digits.find('1'));
      right[f] += letter;
      key += std::string(1, static_cast<char>('A' + f)) + "," + std::to_string(i + 1) + "," +
             std::to_string(order[i]) + "," + letter + "," + digits + ",Question " +
             std::to_string(order[i]) + "?,9,cafe\r\n";
    }
  }
  std::string answers = "student,form,answers\r\n";
  for (int s = 0; s < kClass; ++s) {
    const int f = s % kForms;
    const std::uint64_t skill = next(100);
    std::string given;
    for (int i = 0; i < kQuestions; ++i) {
      const std::uint64_t r = next(100);
      given += r < 3 ? '-' : r < 5 ? ' ' : r < skill ? right[f][i] : "ABCD"[next(4)];
    }
    const std::string name = s % 3 == 0 ? "\"Doe, \"\"J\"\" " + std::to_string(s) + "\""
                                        : "Student " + std::to_string(s);
    std::string letter(1, static_cast<char>('A' + f));
    if (s % 5 == 0) {
      letter[0] = static_cast<char>(letter[0] | 0x20);
      for (char& c : given) c = static_cast<char>(c >= 'A' && c <= 'D' ? c | 0x20 : c);
    }
    answers += name + "," + letter + "," + given + (s % 7 == 0 ? "\n" : "\r\n");
  }
  const auto r = grade(key, answers, true);
  EXPECT_EQ(r.status, 0) << r.err.substr(0, 200);
  EXPECT_EQ(sha256_hex(read_bytes(dir_ / "OUT.CSV")),
            "c206c45e2d241348cfe8140d4fd291581437f1b5cdacf0e17d68d805e6f1ea07");
  // The analysis with its discrimination figures masked.
  std::string masked;
  std::size_t line_start = 0;
  for (std::size_t end; (end = r.out.find('\n', line_start)) != std::string::npos;
       line_start = end + 1) {
    std::string line = r.out.substr(line_start, end - line_start + 1);
    if (line.size() > 32 && line[0] == ' ') line.replace(17, 14, std::string(14, '#'));
    masked += line;
  }
  EXPECT_EQ(sha256_hex(masked), "fcb76aeb5d0e0f39d39f466791d2fec6e25e8ea9ede73ba0355f808622ed169c");
}

// More students than the table of names first makes room for (so it grows), and a student of
// each end of the class twice: each told with the line it was first on.
TEST_F(Grade, AClassLargerThanTheFirstTableOfStudents) {
  std::string answers = "student,form,answers\n";
  for (int s = 0; s < 140000; ++s) answers += "s" + std::to_string(s) + ",A,BAC\n";
  answers += "s5,B,ACC\ns139999,A,BAC\n";
  const auto r = grade(kKey, answers, true);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, at("140002: the student 's5' is on line 7 too") +
                       at("140003: the student 's139999' is on line 140001 too"));
}

// Counted by position (while the room is small) or by question (a long test on many forms):
// the same tally.
TEST(GradeTally, ByPositionAndByQuestionAgree) {
  ReadKey key;
  std::string error;
  ASSERT_TRUE(read_key_manifest("K", kKey, key, error)) << error;
  GradeTally tallies[2];
  for (int by_position = 0; by_position < 2; ++by_position) {
    CsvStream rows(kAnswers);
    GradeTally& tally = tallies[by_position];
    tally.by_position = by_position == 1;
    bool left_out = false;
    ASSERT_TRUE(grade_sheets(
        "ANS", rows, key, tally, [](const GradedSheet&) {}, [](const std::string&) {}, left_out,
        error));
    EXPECT_TRUE(left_out);
  }
  EXPECT_EQ(tallies[0].sheets, 6);
  EXPECT_EQ(tallies[0].sheets_by_score, tallies[1].sheets_by_score);
  EXPECT_EQ(tallies[0].right_by_score, tallies[1].right_by_score);
  EXPECT_EQ(tallies[0].picked, tallies[1].picked);
}

// OUT.CSV that takes no byte (a full disk's device of the test's own) is told with its name
// and why, exit 2, and no analysis follows; OUT that is a null device takes the table.
TEST_F(Grade, AnOutputThatCannotBeWrittenIsTold) {
  if (!make_character_device(dir_ / "OUT.CSV", 1, 7)) GTEST_SKIP() << "cannot make a device";
  const auto full = grade(kKey, kAnswers, true);
  EXPECT_EQ(full.status, 2);
  EXPECT_NE(full.err.find(path("OUT.CSV") + ": cannot write: No space left on device\n"),
            std::string::npos)
      << full.err;
  EXPECT_EQ(full.out, "");
  std::filesystem::remove(dir_ / "OUT.CSV");
  ASSERT_TRUE(make_character_device(dir_ / "OUT.CSV", 1, 3));
  const auto null = grade(kKey, kAnswers, true);
  EXPECT_EQ(null.status, 1);
  EXPECT_EQ(null.out, kAnalysis);
}

// A manifest in UTF-8 (as the forms write it now) or in the PC character set (as older runs
// wrote it) is read, beside exam files of either encoding; the analysis shows UTF-8.
TEST_F(Grade, ManifestsAndExamFilesOfEitherEncoding) {
  const auto key_in = [](const std::string& quebec) {
    std::string key = kKey;
    for (std::size_t at; (at = key.find("Quebec")) != std::string::npos;)
      key.replace(at, 6, quebec);
    return key;
  };
  const auto exam_in = [](const std::string& quebec) {
    return crlf({"", "K Form A", "", "", "  1: Who founded " + quebec + " in 1608?",
                 "    a) Cartier", "    b) Champlain", "    c) Cabot", "",
                 "  2: Who reached Florida in 1513?", "    a) Ponce", "    b) Soto",
                 "    c) Narvaez", "",
                 "  3: Which river did Jacques Cartier sail up to reach Hochelaga in 1535?",
                 "    a) Ohio", "    b) Hudson", "    c) St. Lawrence", ""});
  };
  const std::string cp437 = "Qu\x82" "bec", utf8 = "Qu\xc3\xa9" "bec";
  struct Case {
    std::string key, exam;
    int status;
  };
  const Case cases[] = {{cp437, cp437, 1}, {utf8, cp437, 1}, {utf8, utf8, 1},
                        {cp437, utf8, 1},  {"Qu\xc3\xa8" "bec", utf8, 2}};
  for (const Case& c : cases) {
    write_bytes(dir_ / "K_A.EXM", exam_in(c.exam));
    const auto r = grade(key_in(c.key), kAnswers);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status == 2) {
      EXPECT_EQ(r.err, path("K_KEY.CSV") +
                           ": does not match K_A.EXM: position 1 shows another question\n");
    } else {
      EXPECT_NE(r.out.find("  Who founded Qu\xc3\xa9" "bec in 1608?\n"), std::string::npos)
          << r.out;
    }
  }
}

// The key of a UTF-8 test holds the test's own characters (Álvar, "…"): it grades the untouched
// exam files of either encoding, a CP437 file showing the nearest letters (Alvar, "..."). A
// changed question text is refused in both, and so is a UTF-8 file that shows a nearest letter
// for the character itself, or a swapped pair of choice lines.
TEST_F(Grade, TheKeyOfAUtf8TestGradesExamFilesOfEitherEncoding) {
  const auto unicode = std::filesystem::path(ZF_TEST_SOURCE_DIR) / "exams" / "golden" / "unicode";
  const std::string own_alvar = "\xC3\x81lvar";
  for (const std::string set : {"cp437", "utf8"}) {
    TempDir out;
    run_headless(into_test("3") + "Y2{ENTER}Y{ENTER}{ENTER}",
                 {"--seed", "3", "--drive", "A=" + unicode.string(), "--drive", "B=" + out.str(),
                  "--exam-encoding", set});
    const std::string key = (out / "FREN_KEY.CSV").string();
    ASSERT_NE(read_bytes(key).find(own_alvar), std::string::npos) << set;
    write_bytes(out / "ANS.CSV", "student,form,answers\r\nann,A,BAA\r\nbob,B,ACC\r\n");
    const std::vector<std::string> args = {"--grade", key, (out / "ANS.CSV").string()};
    const ToolRun graded = run_tool(args);
    EXPECT_EQ(graded.status, 0) << set << " " << graded.err;
    EXPECT_NE(graded.out.find("ann,A,3,0,0,100.0"), std::string::npos) << graded.out;

    const std::string exam = read_bytes(out / "FREN_A.EXM");
    const std::string alvar = set == "utf8" ? own_alvar : "Alvar";
    const std::size_t at = exam.find("  2: O");
    ASSERT_NE(at, std::string::npos) << set;
    const std::size_t name = exam.find(alvar, at);
    ASSERT_NE(name, std::string::npos) << set;
    std::vector<std::string> changes = {"Alonso"};
    if (set == "utf8") changes.push_back("Alvar");
    for (const std::string& change : changes) {
      std::string changed = exam;
      changed.replace(name, alvar.size(), change);
      write_bytes(out / "FREN_A.EXM", changed);
      const ToolRun refused = run_tool(args);
      EXPECT_EQ(refused.status, 2) << set << " " << change;
      EXPECT_EQ(refused.err,
                key + ": does not match FREN_A.EXM: position 2 shows another question\n")
          << set << " " << change;
    }
    std::vector<std::string> lines = split_crlf(exam);
    std::size_t a = 0;
    while (a < lines.size() && lines[a].rfind("    a) ", 0) != 0) ++a;
    ASSERT_LT(a + 1, lines.size());
    std::swap(lines[a][4], lines[a + 1][4]);
    std::swap(lines[a], lines[a + 1]);
    std::string swapped;
    for (const std::string& line : lines) swapped += line + "\r\n";
    write_bytes(out / "FREN_A.EXM", swapped);
    const ToolRun refused = run_tool(args);
    EXPECT_EQ(refused.status, 2) << set;
    EXPECT_NE(refused.err.find(" reads otherwise on "), std::string::npos) << refused.err;
  }
}

// A tab in a test of the PC set stands in either set's exam files as a tab, and in the key as
// its CP437 glyph: the untouched files grade, a changed question is still refused.
TEST_F(Grade, AQuestionWithATabGradesInExamFilesOfEitherEncoding) {
  TempDir tests;
  write_bytes(tests / "FREN.TST",
              "\"Tabs\",2,3\r\n\\Who\tfounded Quebec?\\\r\nChamplain\r\nCartier\tand Roberval\r\n"
              "Cabot\r\n\\Which year?\\\r\n1608\r\n1534\r\n1497\r\n");
  for (const std::string set : {"cp437", "utf8"}) {
    TempDir out;
    run_headless(into_test("3") + "Y2{ENTER}Y{ENTER}{ENTER}",
                 {"--seed", "3", "--drive", "A=" + tests.str(), "--drive", "B=" + out.str(),
                  "--exam-encoding", set});
    const std::string key = (out / "FREN_KEY.CSV").string();
    ASSERT_NE(read_bytes(key).find("Who\xE2\x97\x8B" "founded"), std::string::npos) << set;
    const std::string exam = read_bytes(out / "FREN_A.EXM");
    const std::size_t tab = exam.find("Who\tfounded");
    ASSERT_NE(tab, std::string::npos) << set;
    write_bytes(out / "ANS.CSV", "student,form,answers\r\nann,A,AA\r\n");
    const std::vector<std::string> args = {"--grade", key, (out / "ANS.CSV").string()};
    const ToolRun graded = run_tool(args);
    EXPECT_NE(graded.status, 2) << set << " " << graded.err;
    EXPECT_EQ(graded.err.find("does not match"), std::string::npos) << set << " " << graded.err;

    std::string changed = exam;
    changed.replace(tab, 4, "Who ");
    write_bytes(out / "FREN_A.EXM", changed);
    const ToolRun refused = run_tool(args);
    EXPECT_EQ(refused.status, 2) << set;
    EXPECT_NE(refused.err.find("shows another question"), std::string::npos) << refused.err;
  }
}

}  // namespace
}  // namespace zf::test
