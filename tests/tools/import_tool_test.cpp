// zanderfell --import gift|aiken: small banks of every rule, banks that are broken, and the
// shipped tests exported and imported back.
#include "tools/import_tool.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "app/command_line.hpp"
#include "exams/file_names.hpp"
#include "exams/loader.hpp"
#include "exams/on_screen.hpp"
#include "frame/prompts.hpp"
#include "support/exams_support.hpp"
#include "tools/check_tool.hpp"

namespace zf::test {
namespace {

const std::filesystem::path kBanks =
    std::filesystem::path(ZF_TEST_SOURCE_DIR) / "tools" / "import_fixtures";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What run_check says of a written test file: nothing, with status 0, for a sound one.
void expect_passes_check(const std::string& bytes, const std::string& what) {
  TempDir dir;
  const std::string file = (dir / "OUT.TST").string();
  write_bytes(file, bytes);
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(run_check(file, out, err), 0) << what << "\n" << out.str() << err.str();
  EXPECT_EQ(out.str(), "") << what;
}

// A test as the program loads it: each question's shown text joined with blanks, its choices.
struct LoadedQuestion {
  std::string text;
  std::vector<std::string> choices;
  bool operator==(const LoadedQuestion&) const = default;
};

std::vector<LoadedQuestion> load(const std::filesystem::path& path, std::string* title = nullptr) {
  ExamsFixture f("", 1, nullptr, [&] {
    DriveMap drives;
    drives.map('A', path.parent_path());
    return drives;
  }());
  EXPECT_EQ(load_test(f.ctx(), "A:" + path.filename().string()), LoadOutcome::kLoaded) << path;
  const LoadedTest& t = f.ctx().loaded_test;
  if (title) *title = t.title;
  std::vector<LoadedQuestion> out;
  for (int q = 1; q <= t.question_count; ++q) {
    LoadedQuestion lq;
    for (const std::string& line : shown_text_lines(f.ctx(), q)) {
      if (!lq.text.empty()) lq.text += ' ';
      lq.text += trim_blanks(line);
    }
    for (const std::string_view c : t.choices(q)) lq.choices.push_back(trim_blanks(c));
    out.push_back(std::move(lq));
  }
  return out;
}

std::string warnings(const std::string& file, std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& line : lines) out += file + ":" + line + "\n";
  return out;
}

TEST(TestImport, GiftTakesItsMultipleChoiceQuestionsAndNamesTheRestByLine) {
  const std::string bank = (kBanks / "explorers.gift").string();
  const ToolRun r = run_tool({"--import", "gift", bank});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, crlf({"\"Spanish Explorers\",8,4",
                         "\\Who reached Florida in 1513?\\",
                         "Ponce de Leon",
                         "Hernando de Soto",
                         "Panfilo de Narvaez",
                         "Pedro M de Aviles",
                         "\\What do = ~ # { } and : stand for?\\",
                         "themselves",
                         "nothing",
                         "a comment",
                         "an answer",
                         "\\Which friar claimed to see Cibola in 1539?\\",
                         "Marcos de Niza",
                         "Junipero Serra",
                         "Silvestre de Escalante",
                         "Juan de Onate",
                         "\\Who founded St Augustine & when?\\",
                         "Pedro M de Aviles, 1565",
                         "Ponce de Leon, 1513",
                         "Hernando de Soto, 1539",
                         "Juan de Onate, 1598",
                         "\\Who sailed from Navidad in 1542?\\",
                         "Juan R Cabrillo",
                         "Francis Drake",
                         "James Cook",
                         "John Cabot",
                         "\\Is <this> kept & as it is?\\",
                         "<yes> & yes",
                         "no",
                         "maybe",
                         "never",
                         "\\Who crossed the Rio Grande in 1598?\\",
                         "Juan de Onate",
                         "Marcos de Niza",
                         "Juan B de Anza",
                         "Gaspard de Portola",
                         "\\Ponce de Leon died in _____ after his wound.\\",
                         "1521",
                         "1513",
                         "1528",
                         "1539"}));
  EXPECT_EQ(r.err,
            warnings(bank, {"36: 2 answers; the test takes 4, the count most of its questions have",
                            "38: a true/false question",
                            "40: a short-answer question (its answers are all marked \"=\")",
                            "42: a matching question", "44: a numerical question",
                            "46: an essay question (an empty answer block)",
                            "48: weighted answers (%...%)", "50: several right answers",
                            "52: no right answer (marked \"=\")",
                            "54: no answer block in braces: a description, not a question"}));
  expect_passes_check(r.out, bank);
}

TEST(TestImport, AikenTakesTheLetteredOptionsAndTheAnswerLine) {
  const std::string bank = (kBanks / "explorers.txt").string();
  const ToolRun r = run_tool({"--import", "aiken", bank});
  EXPECT_EQ(r.status, 1);
  // No category in Aiken: the title is the file's name.
  EXPECT_EQ(r.out, crlf({"\"explorers\",2,4", "\\Who reached Florida in 1513?\\", "Ponce de Leon",
                         "Hernando de Soto", "Panfilo de Narvaez", "Pedro M de Aviles",
                         "\\Which friar claimed to see Cibola in 1539?\\", "Marcos de Niza",
                         "Junipero Serra", "Silvestre de Escalante", "Juan de Onate"}));
  EXPECT_EQ(r.err, warnings(bank, {"16: ANSWER: E names no option of the question",
                                   "23: the question has no ANSWER: line",
                                   "29: 3 answers; the test takes 4, the count most of its "
                                   "questions have",
                                   "35: options without a question line before them",
                                   "39: an ANSWER: line without a question before it"}));
  expect_passes_check(r.out, bank);
}

TEST(TestImport, EveryQuestionTakenIsStatusZeroAndOutIsWrittenWhole) {
  TempDir dir;
  const auto bank = dir / "bank.txt";
  write_bytes(bank, "Who founded Quebec?\nA. Jacques Cartier\nB. Samuel de Champlain\nANSWER: B\n");
  const auto out = dir / "QUEBEC.TST";
  write_bytes(out, "an older file");
  const ToolRun r = run_tool({"--import", "aiken", bank.string(), out.string()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read_bytes(out), crlf({"\"bank\",1,2", "\\Who founded Quebec?\\", "Samuel de Champlain",
                                   "Jacques Cartier"}));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"QUEBEC.TST", "bank.txt"}));

  const ToolRun unwritten =
      run_tool({"--import", "aiken", bank.string(), (dir / "no" / "X.TST").string()});
  EXPECT_EQ(unwritten.status, 2);
  EXPECT_EQ(unwritten.err.rfind((dir / "no" / "X.TST").string() + ": cannot write: ", 0), 0u)
      << unwritten.err;

  // The bank named as OUT too, by another path: refused, and the bank is as it was.
  const std::string before = read_bytes(bank);
  const ToolRun itself =
      run_tool({"--import", "aiken", bank.string(), (dir / "." / "bank.txt").string()});
  EXPECT_EQ(itself.status, 2);
  EXPECT_EQ(itself.err, (dir / "." / "bank.txt").string() +
                            ": cannot write: it is the question bank being imported\n");
  EXPECT_EQ(read_bytes(bank), before);
}

TEST(TestImport, NothingToTakeOrNothingToReadIsStatusTwo) {
  TempDir dir;
  const auto bank = dir / "tf.gift";
  write_bytes(bank, "Cartier reached Montreal in 1535. {TRUE}\n");
  const ToolRun none = run_tool({"--import", "gift", bank.string(), (dir / "T.TST").string()});
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err, warnings(bank.string(), {"1: a true/false question"}) + bank.string() +
                          ": no question that a test can take; nothing is written\n");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"tf.gift"});

  const std::pair<std::filesystem::path, std::string> unreadable[] = {
      {dir / "missing.gift", "no such file or directory"},
      {dir.path(), "not a regular file (a folder, FIFO, device or socket)"}};
  for (const auto& [path, why] : unreadable) {
    const ToolRun r = run_tool({"--import", "gift", path.string()});
    EXPECT_EQ(r.status, 2) << path;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, path.string() + ": cannot read: " + why + "\n");
  }
}

TEST(TestImport, TheTitleIsTheLastPartOfTheFirstCategoryOrTheFileName) {
  struct Case {
    std::string bank;
    std::string title;
  };
  const std::string q = "Who? {=Cartier ~Cabot}\n";
  const Case cases[] = {
      {"$CATEGORY: $course$/top/French\n\n" + q + "\n$CATEGORY: English\n\n" + q, "French"},
      {"$CATEGORY: $course$/top/\n\n" + q, "bank name"},
      {"$CATEGORY:Explorers/French Explorers of North America\n\n" + q, "French Explorers of"},
      {"$CATEGORY: Fran\xC3\xA7"
       "ais \"1534\"\n\n" +
           q,
       "Fran\x87"
       "ais '1534'"},
      {"$CATEGORY: AnExtremelyLongCategoryNameWithoutBlanks\n\n" + q, "AnExtremelyLongCategor"},
      {q, "bank name"},
  };
  for (const Case& c : cases) {
    const WrittenTest w = import_bank(BankFormat::kGift, c.bank, "bank name");
    EXPECT_EQ(w.bytes.substr(0, w.bytes.find(',', w.bytes.rfind('"'))), "\"" + c.title + "\"")
        << c.bank;
  }
  // From a hundred questions on, the screen holds one character less.
  std::string hundred = "$CATEGORY: Twenty-two-characters!\n\n";
  for (int i = 0; i < 100; ++i) hundred += q + "\n";
  const WrittenTest w = import_bank(BankFormat::kGift, hundred, "x");
  EXPECT_EQ(w.bytes.substr(0, 29), "\"Twenty-two-characters\",100,2");
  expect_passes_check(w.bytes, "a hundred questions");
}

TEST(TestImport, LongTextIsWrappedAtWordEndsIntoFiveLinesAtMost) {
  std::string five;
  for (int i = 0; i < 60; ++i) five += "abcde ";
  const std::string long_word = std::string(80, 'x');
  const std::string aiken = five + "?\nA. yes\nB. no\nANSWER: A\n\n" + five + five +
                            "?\nA. yes\nB. no\nANSWER: A\n\n" + long_word +
                            " end?\nA. yes\nB. no\nANSWER: A\n";
  const WrittenTest w = import_bank(BankFormat::kAiken, aiken, "wrap");
  const auto lines = lines_of(w.bytes);
  ASSERT_EQ(lines.size(), 1u + 5 + 2 + 2 + 2);
  std::string twelve = "abcde";
  for (int i = 1; i < 12; ++i) twelve += " abcde";
  const std::string line = "\\" + twelve + "\r";
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(lines[i], line) << i;
  EXPECT_EQ(lines[5], "\\" + twelve + " ?\\\r");
  EXPECT_EQ(lines[8], "\\" + long_word.substr(0, 74) + "\r");
  EXPECT_EQ(lines[9], "\\" + long_word.substr(74) + " end?\\\r");
  ASSERT_EQ(w.skipped.size(), 1u);
  EXPECT_EQ(w.skipped[0].line, 6);
  EXPECT_EQ(w.skipped[0].why,
            "the question text takes 10 lines of at most 74 characters; a test question has at "
            "most five");
  expect_passes_check(w.bytes, "wrapped");
}

TEST(TestImport, WhatATestFileCannotHoldIsLeftOut) {
  struct Case {
    std::string gift;
    std::string why;
  };
  const Case cases[] = {
      {"Is C:\\\\TESTS a folder? {=yes ~no}",
       "the question text holds a backslash, which ends a question's text in a test file"},
      {"Which? {=\\\\right ~wrong}",
       "the answer \"\\right\" begins with a backslash, which a test file reads as question text"},
      {"Which? {=right ~Right}", "the answer \"Right\" stands twice"},
      {"Which? {=right ~<b></b>}", "an answer is empty"},
      {"<p></p> {=right ~wrong}", "the question has no text"},
      {"Which? {=" + std::string(75, 'a') + " ~wrong}",
       "the answer \"" + std::string(30, 'a') +
           "...\" is 75 characters; a choice line holds at "
           "most 74"},
      {"Which? {=a ~b ~c ~d ~e}",
       "5 answers; the on-screen test takes A to D, so a test has at "
       "most four"},
  };
  for (const Case& c : cases) {
    const WrittenTest w =
        import_bank(BankFormat::kGift, "First? {=one ~two}\n\n" + c.gift, "left out");
    EXPECT_EQ(w.questions, 1) << c.gift;
    ASSERT_EQ(w.skipped.size(), 1u) << c.gift;
    EXPECT_EQ(w.skipped[0].line, 3) << c.gift;
    EXPECT_EQ(w.skipped[0].why, c.why) << c.gift;
  }
}

TEST(TestImport, CharactersBecomeCp437AndTheFileReadsBackAsWritten) {
  const std::string gift =
      "P\xC3\xA8re Marquette\xE2\x80\x99s \xE2\x80\x9C"
      "friend\xE2\x80\x9D\xE2\x80\x94"
      "who\xE2\x80\xA6? {=Louis Jolliet ~\xE2\x82\xAC 100 ~\xCE\xA9}\n\n"
      "Was \xC3\x9F\xC3\xA9\xC3\xA9 read? {=yes ~no ~maybe}\n";
  const WrittenTest w = import_bank(BankFormat::kGift, gift, "chars");
  ASSERT_EQ(w.questions, 2);
  TempDir dir;
  write_bytes(dir / "CHARS.TST", w.bytes);
  const auto loaded = load(dir / "CHARS.TST");
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0].text, "P\x8Are Marquette's \"friend\"-who...?");
  EXPECT_EQ(loaded[0].choices, (std::vector<std::string>{"Louis Jolliet", "? 100", "\xEA"}));
  // Bytes of CP437 that would read as UTF-8: the file is written in UTF-8 instead.
  EXPECT_NE(w.bytes.find("\xC3\x9F\xC3\xA9\xC3\xA9"), std::string::npos);
  EXPECT_EQ(loaded[1].text, "Was \xE1\x82\x82 read?");
  expect_passes_check(w.bytes, "characters");
}

TEST(TestImport, BrokenBanksGiveWarningsNeverACrash) {
  struct Case {
    BankFormat format;
    std::string bank;
    int taken;
    std::vector<std::pair<int, std::string>> skipped;
  };
  const std::string mb(1 << 20, 'm');
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) % 256);
  const Case cases[] = {
      {BankFormat::kGift,
       "Who? {=a ~b\n\nNext? {=c ~d}",
       1,
       {{1, "the answer block has no closing brace \"}\""}}},
      {BankFormat::kGift, "Who? =a ~b}", 0, {{1, "a closing brace \"}\" without an opening one"}}},
      {BankFormat::kGift,
       "Who? } {=a ~b}",
       0,
       {{1, "a closing brace \"}\" before the answer block"}}},
      {BankFormat::kGift,
       "Who? {=a {~b}}",
       0,
       {{1, "an opening brace \"{\" inside the answer block"}}},
      {BankFormat::kGift,
       "Who? {=a ~b} and {=c ~d}",
       0,
       {{1, "more than one answer block, or a brace after it"}}},
      {BankFormat::kGift, "::Who? {=a ~b}", 0, {{1, "the question name has no closing \"::\""}}},
      {BankFormat::kGift, "\xEF\xBB\xBFOne? {=a ~b}\r\n\r\nTwo?\r\n{=c ~d}\r\n", 2, {}},
      {BankFormat::kGift,
       "One? {=a ~b}\r\rTwo? {=c ~d ~e}\r\rThree? {=f ~g}",
       2,
       {{3, "3 answers; the test takes 2, the count most of its questions have"}}},
      {BankFormat::kGift,
       mb + " {=a ~b}",
       0,
       {{1,
         "the question text takes 14170 lines of at most 74 characters; a test question has "
         "at most five"}}},
      {BankFormat::kGift,
       "Who? {=" + mb + " ~b}",
       0,
       {{1, "the answer \"" + std::string(30, 'm') +
                "...\" is 1048576 characters; a choice line "
                "holds at most 74"}}},
      {BankFormat::kGift,
       std::string(1 << 20, '{'),
       0,
       {{1, "the answer block has no closing brace \"}\""}}},
      {BankFormat::kAiken, "\xEF\xBB\xBFWho?\r\nA. a\r\nB) b\r\nANSWER: B\r\n", 1, {}},
      {BankFormat::kAiken,
       "Who?\nA. a\nB. b\nANSWER:\n",
       0,
       {{1, "the ANSWER: line on line 4 names no letter A to Z"}}},
      {BankFormat::kAiken, "Who?\nA. a\nA. b\nANSWER: A\n", 0, {{1, "two options are lettered A"}}},
      {BankFormat::kAiken, "Who?\nANSWER: A\n", 0, {{1, "a question without options (A. or A))"}}},
      {BankFormat::kAiken,
       mb + "\nA. a\nB. b\nANSWER: A\n",
       0,
       {{1,
         "the question text takes 14170 lines of at most 74 characters; a test question has "
         "at most five"}}},
  };
  for (const Case& c : cases) {
    const WrittenTest w = import_bank(c.format, c.bank, "broken");
    const std::string what = c.bank.substr(0, 40);
    EXPECT_EQ(w.questions, c.taken) << what;
    std::vector<std::pair<int, std::string>> skipped;
    for (const BankSkip& s : w.skipped) skipped.emplace_back(s.line, s.why);
    EXPECT_EQ(skipped, c.skipped) << what;
    if (w.questions > 0) expect_passes_check(w.bytes, what);
  }
  // Bytes that are no text at all: whatever is taken still loads and checks clean.
  for (const BankFormat format : {BankFormat::kGift, BankFormat::kAiken}) {
    const WrittenTest w = import_bank(format, binary, "binary");
    for (const BankSkip& s : w.skipped) EXPECT_GE(s.line, 1);
    if (w.questions > 0) expect_passes_check(w.bytes, "binary");
  }
}

TEST(TestImport, TheShippedTestsComeBackFromTheirExports) {
  for (int group = 1; group <= 4; ++group) {
    const auto path = kData / (std::string(test_name(group)) + ".TST");
    const auto expected = load(path);
    ASSERT_GE(expected.size(), 30u);
    for (const char* format : {"gift", "aiken"}) {
      TempDir out;
      const std::string exported = (out / "bank.txt").string();
      ASSERT_EQ(run_tool({"--export", format, path.string(), exported}).status, 0);
      const auto imported = out / "BACK.TST";
      const ToolRun r = run_tool({"--import", format, exported, imported.string()});
      EXPECT_EQ(r.status, 0) << path << " " << format;
      EXPECT_EQ(r.err, "") << path << " " << format;
      std::string title;
      EXPECT_EQ(load(imported, &title), expected) << path << " " << format;
      EXPECT_EQ(title, "bank");
      expect_passes_check(read_bytes(imported), path.string() + " " + format);
    }
  }
}

TEST(TestImport, TheCommandLineTakesAFormatABankAndAnOutputFile) {
  std::string error;
  const auto cl = parse_command_line({"--import", "gift", "bank.gift", "OUT.TST"}, error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->import_format, "gift");
  EXPECT_EQ(cl->import_file, "bank.gift");
  EXPECT_EQ(cl->import_out, "OUT.TST");
  const auto to_stdout = parse_command_line({"--import=aiken", "bank.txt"}, error);
  ASSERT_TRUE(to_stdout) << error;
  EXPECT_EQ(to_stdout->import_format, "aiken");
  EXPECT_EQ(to_stdout->import_out, "");

  const std::vector<std::vector<std::string>> wrong = {
      {"--import"},
      {"--import", "gift"},
      {"--import", "moodle", "bank.xml"},
      {"--import", "gift", "a", "b", "c"},
      {"--import", "gift", ""},
      {"--import", "gift", "bank.gift", "--mono"},
      {"--mono", "--import", "gift", "bank.gift"},
  };
  for (const auto& args : wrong) {
    const ToolRun r = run_tool(args);
    EXPECT_EQ(r.status, 64) << args.size();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("zanderfell: ", 0), 0u) << r.err;
  }
}

}  // namespace
}  // namespace zf::test
