// zanderfell --import gift|aiken: small banks of every rule, banks that are broken, and the
// shipped tests exported and imported back.
#include "tools/import_tool.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/command_line.hpp"
#include "exams/file_names.hpp"
#include "exams/loader.hpp"
#include "exams/on_screen.hpp"
#include "frame/prompts.hpp"
#include "support/exams_support.hpp"
#include "system/sha256.hpp"
#include "tools/aiken_import.hpp"
#include "tools/check_tool.hpp"
#include "tools/gift_import.hpp"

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

// What run_check says of a written test file: nothing, with status 0, for a sound one. A file
// written in UTF-8 for characters the PC set lacks may be told only of those characters: each
// line --check writes names one (quotes a character beyond ASCII).
struct Checked {
  int status = 0;
  std::string out;
};

Checked checked(const std::string& bytes) {
  TempDir dir;
  const std::string file = (dir / "OUT.TST").string();
  write_bytes(file, bytes);
  std::ostringstream out;
  std::ostringstream err;
  const int status = run_check(file, out, err);
  return {status, out.str() + err.str()};
}

void expect_passes_check(const std::string& bytes, const std::string& what) {
  const auto [status, out] = checked(bytes);
  if (bytes.rfind("\xEF\xBB\xBF", 0) != 0) {
    EXPECT_EQ(status, 0) << what << "\n" << out;
    EXPECT_EQ(out, "") << what;
    return;
  }
  EXPECT_LE(status, 1) << what << "\n" << out;
  for (const std::string& line : lines_of(out)) {
    EXPECT_TRUE(std::any_of(line.begin(), line.end(),
                            [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        << what << "\n" << line;
  }
}

// What run_check says of a test of more than four choices: only notes on its choice count.
void expect_checks_with_choice_count_notes(const std::string& bytes, const std::string& what) {
  const auto [status, out] = checked(bytes);
  EXPECT_LE(status, 1) << what << "\n" << out;
  for (const std::string& line : lines_of(out))
    EXPECT_NE(line.find(":1: the choice count is "), std::string::npos) << what << "\n" << line;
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
  // A character CP437 lacks takes the room of its nearest letters on screen ("€" as "EUR").
  const WrittenTest euro = import_bank(
      BankFormat::kGift, "$CATEGORY: \xE2\x82\xAC" "12345678901234567890\n\n" + q, "x");
  EXPECT_EQ(euro.bytes.substr(0, euro.bytes.find(',')),
            "\xEF\xBB\xBF\"\xE2\x82\xAC" "1234567890123456789\"");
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

// Characters, not bytes, fill a line: the same wrap with letters of two bytes in UTF-8 (one in
// the CP437 file).
TEST(TestImport, Utf8TextIsWrappedByItsCharacters) {
  std::string five;
  for (int i = 0; i < 60; ++i) five += "\xC3\xA9" "bcd\xC3\xA9 ";
  std::string long_word;
  for (int i = 0; i < 40; ++i) long_word += "a\xC3\xA9";
  const std::string aiken = five + "?\nA. yes\nB. no\nANSWER: A\n\n" + long_word +
                            " end?\nA. yes\nB. no\nANSWER: A\n";
  const WrittenTest w = import_bank(BankFormat::kAiken, aiken, "wrap");
  const auto lines = lines_of(w.bytes);
  ASSERT_EQ(lines.size(), 1u + 5 + 2 + 2 + 2);
  std::string twelve = "\x82" "bcd\x82";
  for (int i = 1; i < 12; ++i) twelve += " \x82" "bcd\x82";
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(lines[i], "\\" + twelve + "\r") << i;
  EXPECT_EQ(lines[5], "\\" + twelve + " ?\\\r");
  std::string cut;
  for (int i = 0; i < 37; ++i) cut += "a\x82";
  EXPECT_EQ(lines[8], "\\" + cut + "\r");
  EXPECT_EQ(lines[9], "\\a\x82" "a\x82" "a\x82 end?\\\r");
  EXPECT_TRUE(w.skipped.empty());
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
      // The screen shows a letter CP437 lacks as its nearest one: Á as A.
      {"Which? {=a ~\xC3\x81}", "the answer \"\xC3\x81\" stands twice"},
      {"Which? {=right ~<b></b>}", "an answer is empty"},
      {"<p></p> {=right ~wrong}", "the question has no text"},
      {"Which? {=" + std::string(75, 'a') + " ~wrong}",
       "the answer \"" + std::string(30, 'a') +
           "...\" is 75 characters; a choice line holds at "
           "most 74"},
      {"Which? {=a ~b ~c ~d ~e ~f ~g ~h ~i ~j ~k ~l ~m ~n ~o ~p ~q ~r ~s ~t ~u ~v ~w ~x ~y ~z "
       "~zz}",
       "27 answers; a test has at most 26 (A to Z)"},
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

// A bank CP437 can hold is written in CP437; one character it lacks makes the whole file UTF-8
// with a byte order mark, every character kept.
TEST(TestImport, EveryCharacterIsKeptInCp437OrElseInUtf8) {
  const WrittenTest cp437 = import_bank(
      BankFormat::kGift,
      "P\xC3\xA8re Marquette's \"friend\"? {=Louis Jolliet ~\xCE\xA9 ~Ren\xC3\xA9}\n", "chars");
  EXPECT_EQ(cp437.bytes, crlf({"\"chars\",1,3", "\\P\x8Are Marquette's \"friend\"?\\",
                               "Louis Jolliet", "\xEA", "Ren\x82"}));
  TempDir dir;
  write_bytes(dir / "CP437.TST", cp437.bytes);
  const auto loaded = load(dir / "CP437.TST");
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].choices, (std::vector<std::string>{"Louis Jolliet", "\xEA", "Ren\x82"}));
  expect_passes_check(cp437.bytes, "CP437");

  // CP437 bytes that would read as UTF-8 ("\xE1\x82\x82" for "ßéé"): the file is UTF-8, marked.
  const WrittenTest looks =
      import_bank(BankFormat::kGift, "Was \xC3\x9F\xC3\xA9\xC3\xA9 read? {=yes ~no}\n", "chars");
  EXPECT_EQ(looks.bytes, "\xEF\xBB\xBF" + crlf({"\"chars\",1,2",
                                                "\\Was \xC3\x9F\xC3\xA9\xC3\xA9 read?\\", "yes",
                                                "no"}));
  write_bytes(dir / "LOOKS.TST", looks.bytes);
  EXPECT_EQ(load(dir / "LOOKS.TST")[0].text, "Was \xE1\x82\x82 read?");
  expect_passes_check(looks.bytes, "looks UTF-8");

  const std::string utf8_bank =
      "::Names:: \xC3\x81lvar N\xC3\xBA\xC3\xB1""ez, Qu\xC3\xA9""bec \xE2\x80\x9C""and\xE2\x80\x9D"
      " Ob\xC5\x91z\xE2\x80\xA6? {=\xE2\x82\xAC 100 ~\xC5\x90sz ~\xE2\x80\x99tis}\n";
  const WrittenTest utf8 = import_bank(BankFormat::kGift, utf8_bank, "chars");
  EXPECT_EQ(utf8.bytes,
            "\xEF\xBB\xBF" + crlf({"\"chars\",1,3",
                                   "\\\xC3\x81lvar N\xC3\xBA\xC3\xB1""ez, Qu\xC3\xA9""bec "
                                   "\xE2\x80\x9C""and\xE2\x80\x9D Ob\xC5\x91z\xE2\x80\xA6?\\",
                                   "\xE2\x82\xAC 100", "\xC5\x90sz", "\xE2\x80\x99tis"}));
  write_bytes(dir / "UTF8.TST", utf8.bytes);
  ASSERT_EQ(load(dir / "UTF8.TST").size(), 1u);
  // The reader takes the file as UTF-8: every character the PC set lacks is one it names.
  std::string reason;
  const auto reading = read_test_file((dir / "UTF8.TST").string(), reason);
  ASSERT_TRUE(reading) << reason;
  std::vector<std::string> lacking;
  for (const UnmappedCharacter& u : reading->facts.unmapped) lacking.push_back(u.character);
  EXPECT_EQ(lacking, (std::vector<std::string>{"\xC3\x81", "\xE2\x80\x9C", "\xE2\x80\x9D",
                                               "\xC5\x91", "\xE2\x80\xA6", "\xE2\x82\xAC",
                                               "\xC5\x90", "\xE2\x80\x99"}));
  expect_passes_check(utf8.bytes, "UTF-8");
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
      {BankFormat::kGift, "::Who? {=a ~b}", 1, {}},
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

// Banks shaped as Moodle's importer reads them, each with what it takes: the question text,
// its choices (the right one first) and the reasons of what is passed over.
TEST(TestImport, MoodleShapedBanksReadAsMoodleReadsThem) {
  struct Taken {
    std::string text;
    std::vector<std::string> choices;
    bool operator==(const Taken&) const = default;
  };
  struct Case {
    BankFormat format;
    std::string bank;
    std::vector<Taken> taken;
    std::vector<std::pair<int, std::string>> skipped;
  };
  const Case cases[] = {
      // Format marks in front of answers are marks, not text; an answer takes its own markup.
      {BankFormat::kGift,
       "Which colour? {~[plain]blue =[html]<b>red</b> ~[markdown]*green* ~[moodle]grey}",
       {{"Which colour?", {"red", "blue", "green", "grey"}}},
       {}},
      {BankFormat::kGift,
       "[plain]Is <b> a tag? {=[plain]<b> & more ~[html]<i>no</i> ~[other]x}",
       {{"Is <b> a tag?", {"<b> & more", "no", "[other]x"}}},
       {}},
      // General feedback is cut off before the answers are split.
      {BankFormat::kGift,
       "Who founded Quebec? {=Champlain ~Cabot ~Hudson ####see ~page 4}",
       {{"Who founded Quebec?", {"Champlain", "Cabot", "Hudson"}}},
       {}},
      {BankFormat::kGift,
       "Who founded Quebec? {=Champlain ~Cabot ####a = b, and {~c}",
       {},
       {{1, "an opening brace \"{\" inside the answer block"}}},
      {BankFormat::kGift,
       "Who founded Quebec? {=Champlain ~Cabot ####right = Champlain}",
       {{"Who founded Quebec?", {"Champlain", "Cabot"}}},
       {}},
      // HTML5's named entities, numeric ones as before (their "#" escaped, as GIFT wants).
      {BankFormat::kGift,
       "Who crossed in 1598? {=Juan de O&ntilde;ate ~Fr&egrave;re &Eacute;tienne ~&\\#233;t&\\#xE9; "
       "~a &NotEqualTilde; b ~&unknown;}",
       {{"Who crossed in 1598?",
         {"Juan de O\xC3\xB1" "ate", "Fr\xC3\xA8re \xC3\x89tienne", "\xC3\xA9t\xC3\xA9",
          "a \xE2\x89\x82\xCC\xB8 b", "&unknown;"}}},
       {}},
      // A name without its closing "::" is no name: the text after "::" is the question.
      {BankFormat::kGift, "::Florida Who landed? {=Ponce ~Soto}",
       {{"Florida Who landed?", {"Ponce", "Soto"}}}, {}},
      // A weight of zero is a wrong answer; any other weight is partial credit.
      {BankFormat::kGift, "Who? {~%0%Cartier =Cabot ~%0.0%Hudson}",
       {{"Who?", {"Cabot", "Cartier", "Hudson"}}}, {}},
      // Blanks after the weight go before its format mark or its feedback is looked for.
      {BankFormat::kGift, "Who? {~%0% [plain]<b>Cartier =Cabot #yes ~%0% #no ~Hudson}",
       {{"Who?", {"Cabot", "<b>Cartier", "", "Hudson"}}}, {}},
      {BankFormat::kGift, "Who? {~%50%Cartier =Cabot}", {}, {{1, "weighted answers (%...%)"}}},
      // A right answer takes no weight; "%" that is no weight is text.
      {BankFormat::kGift, "Who? {=%50%Cartier ~%half Cabot}",
       {{"Who?", {"%50%Cartier", "%half Cabot"}}}, {}},
      // Text before the first "~" is a wrong answer.
      {BankFormat::kGift, "Who? {Cartier ~Cabot =Hudson}",
       {{"Who?", {"Hudson", "Cartier", "Cabot"}}}, {}},
      {BankFormat::kGift, "Who? {Cartier =Hudson}", {},
       {{1, "a short-answer question (no wrong answer marked \"~\")"}}},
      // The missing word's blank stands right before the punctuation after it.
      {BankFormat::kGift, "Cartier sailed up {=the St Lawrence ~the Hudson}.",
       {{"Cartier sailed up _____.", {"the St Lawrence", "the Hudson"}}}, {}},
      // Markdown emphasis, single or double.
      {BankFormat::kGift, "[markdown]Which way is *up*? {=*east* ~**west** ~2 * 3}",
       {{"Which way is up?", {"east", "west", "2 * 3"}}}, {}},
      // Kept where we differ on purpose: $CATEGORY right above a question keeps it, and two
      // questions without a blank line between them are refused.
      {BankFormat::kGift, "$CATEGORY: Explorers\nWho? {=a ~b}", {{"Who?", {"a", "b"}}}, {}},
      {BankFormat::kGift, "Who? {=a ~b}\nWhat? {=c ~d}", {},
       {{1, "more than one answer block, or a brace after it"}}},
      // Aiken: ")" or "." with a blank, a tab or nothing after it; ANSWER by its first letter.
      {BankFormat::kAiken, "Who founded Quebec?\nA)Cartier\nB.Champlain\nC)\tCabot\nANSWER: b\n",
       {{"Who founded Quebec?", {"Champlain", "Cartier", "Cabot"}}}, {}},
      {BankFormat::kAiken, "Who?\nA. Cartier\nB. Cabot\nANSWER: B)\n",
       {{"Who?", {"Cabot", "Cartier"}}}, {}},
      {BankFormat::kAiken, "Who?\nA. Cartier\nB. Cabot\nANSWER: A - Cartier\n",
       {{"Who?", {"Cartier", "Cabot"}}}, {}},
      {BankFormat::kAiken, "Who?\nA. Cartier\nB. Cabot\nANSWER: 1\n", {},
       {{1, "the ANSWER: line on line 4 names no letter A to Z"}}},
      // Kept on purpose: a question on two lines is joined; the answer follows the letters.
      {BankFormat::kAiken, "Who founded\nQuebec?\nB. Champlain\nA. Cartier\nANSWER: B\n",
       {{"Who founded Quebec?", {"Champlain", "Cartier"}}}, {}},
  };
  for (const Case& c : cases) {
    const QuestionBank bank =
        c.format == BankFormat::kGift ? read_gift(c.bank) : read_aiken(c.bank);
    std::vector<Taken> taken;
    for (const BankQuestion& q : bank.questions) taken.push_back({q.text, q.choices});
    EXPECT_EQ(taken, c.taken) << c.bank;
    std::vector<std::pair<int, std::string>> skipped;
    for (const BankSkip& s : bank.skipped) skipped.emplace_back(s.line, s.why);
    EXPECT_EQ(skipped, c.skipped) << c.bank;
  }
}

TEST(TestImport, ABankThatIsNotUtf8IsRefusedAtItsFirstBadLine) {
  TempDir dir;
  const auto bank = dir / "latin1.gift";
  write_bytes(bank, "// explorers\n\nWho founded Qu\xE9" "bec? {=Champlain ~Cartier}\n");
  const ToolRun r = run_tool({"--import", "gift", bank.string(), (dir / "OUT.TST").string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, bank.string() + ":3: not UTF-8 (save the bank as UTF-8)\n");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"latin1.gift"});
  // A byte order mark and valid UTF-8 are read; so is an overlong form refused.
  const std::pair<std::string, int> banks[] = {
      {"\xEF\xBB\xBFWho? {=Qu\xC3\xA9" "bec ~Montr\xC3\xA9" "al}\n", 0},
      {"Who? {=a ~b}\r\rWhat? {=\xC0\xAF ~d}\n", 3},
      {"Who?\r\nA. \xED\xA0\x80\r\nB. b\r\nANSWER: A\r\n", 2},
  };
  for (const auto& [text, line] : banks) {
    const WrittenTest w = import_bank(BankFormat::kGift, text, "x");
    EXPECT_EQ(w.not_utf8_line, line) << text;
  }
}

// Up to 26 choices are taken, each such question told once that the screen names letters
// past D; a 27th is more than a test holds.
TEST(TestImport, UpToTwentySixChoicesWithAWarningPastD) {
  TempDir dir;
  const auto bank = dir / "six.gift";
  write_bytes(bank, "Which? {=a ~b ~c ~d ~e ~f}\n\nWhich too? {=g ~h ~i ~j ~k ~l}\n");
  const ToolRun r = run_tool({"--import", "gift", bank.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, warnings(bank.string(),
                            {"1: 6 answers, lettered A to F: the on-screen test names letters past D",
                             "3: 6 answers, lettered A to F: the on-screen test names letters "
                             "past D"}));
  EXPECT_EQ(r.out, crlf({"\"six\",2,6", "\\Which?\\", "a", "b", "c", "d", "e", "f",
                         "\\Which too?\\", "g", "h", "i", "j", "k", "l"}));
  expect_checks_with_choice_count_notes(r.out, "six");

  std::string aiken = "Which letter?\n";
  for (char c = 'A'; c <= 'Z'; ++c) aiken += std::string(1, c) + ". letter " + c + "\n";
  aiken += "ANSWER: Z\n";
  const WrittenTest w = import_bank(BankFormat::kAiken, aiken, "letters");
  EXPECT_EQ(w.choices, 26);
  ASSERT_EQ(w.skipped.size(), 1u);
  EXPECT_EQ(w.skipped[0].why, "26 answers, lettered A to Z: the on-screen test names letters past D");
  expect_checks_with_choice_count_notes(w.bytes, "26");
}

// Every shipped test, and a test of every character the formats treat specially, exported in
// both formats and imported back, is the same test.
// A bank holding characters the PC set lacks imports as a UTF-8 test, whose export keeps them,
// so that the export imports back as the same test file, byte for byte.
TEST(TestImport, AUtf8TestGoesThroughExportAndImportUnchanged) {
  TempDir dir;
  const auto bank = dir / "FRONTIER.gift";
  write_bytes(
      bank,
      "::Q1::\xC3\x81lvar N\xC3\xBA\xC3\xB1"
      "ez walked west\xE2\x80\xA6 how far \\{1528\\}? {\n"
      "=\xE2\x80\x9C"
      "far\xE2\x80\x9D \\~ 3000 km\n"
      "~\xC5\x90rs paid 5\xE2\x82\xAC\n"
      "~a guess\xE2\x80\xA6 \\= none\n}\n\n"
      "::Q2::Who wrote \xE2\x80\x9C\\{Relation\\}\xE2\x80\x9D? {\n"
      "=Fran\xC3\xA7ois de Cr\xC3\xA9pieul\n~\xC3\x89tienne Br\xC3\xBBl\xC3\xA9\n~nobody\n}\n");
  const auto test = dir / "A.TST";
  const ToolRun first = run_tool({"--import", "gift", bank.string(), test.string()});
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string bytes = read_bytes(test);
  ASSERT_EQ(bytes.rfind("\xEF\xBB\xBF", 0), 0u);
  for (const char* format : {"gift", "aiken"}) {
    TempDir out;
    // The title is the bank's name, as the first import took it.
    const auto exported = out / "FRONTIER.txt";
    const ToolRun e = run_tool({"--export", format, test.string(), exported.string()});
    EXPECT_EQ(e.status, 0) << format << "\n" << e.err;
    const std::string written = read_bytes(exported);
    for (const char* own : {"\xC3\x81lvar", "\xE2\x80\xA6", "\xE2\x80\x9C", "\xE2\x80\x9D",
                            "5\xE2\x82\xAC", "\xC5\x90rs", "\xC3\xA7", "\xC3\xA9"})
      EXPECT_NE(written.find(own), std::string::npos) << format << " " << own << "\n" << written;
    EXPECT_NE(written.find(std::string(format) == "gift" ? "\\~ 3000" : "~ 3000"),
              std::string::npos)
        << format << "\n"
        << written;
    const auto back = out / "BACK.TST";
    const ToolRun r = run_tool({"--import", format, exported.string(), back.string()});
    EXPECT_EQ(r.status, 0) << format << "\n" << r.err;
    EXPECT_EQ(read_bytes(back), bytes) << format;
  }
}

TEST(TestImport, ExportsImportBackAsTheSameQuestions) {
  TempDir dir;
  const auto escapes = dir / "ESCAPES.TST";
  write_bytes(escapes, crlf({"\"Escapes\",4,3",
                             "\\U.S. explorers: who reached <Quebec> & when?\\",
                             "J.Cartier, 1534 & 1535",
                             "%50% of ~Cabot = {Hudson}",
                             "C:\\TESTS # 3",
                             "\\J.Cartier sailed where?\\",
                             "the St. Lawrence <river>",
                             "%50%Labrador",
                             "[plain] Acadia",
                             "\\ANSWER: which is right? {x} : y\\",
                             "A. first",
                             "B) second",
                             ":: third",
                             "\\[html]Who wrote \"a # b\" &amp; why?\\",
                             "= Champlain",
                             "~ Cartier",
                             "#Hudson"}));
  std::vector<std::filesystem::path> tests = {escapes};
  for (int group = 1; group <= 4; ++group)
    tests.push_back(kData / (std::string(test_name(group)) + ".TST"));
  for (const auto& path : tests) {
    const auto expected = load(path);
    for (const char* format : {"gift", "aiken"}) {
      TempDir out;
      const std::string exported = (out / "bank.txt").string();
      const ToolRun e = run_tool({"--export", format, path.string(), exported});
      // The Aiken question lines that begin like an option are guarded, and said so.
      const bool guarded = path == escapes && std::string(format) == "aiken";
      EXPECT_EQ(e.status, guarded ? 1 : 0) << path << " " << format << "\n" << e.err;
      const auto imported = out / "BACK.TST";
      const ToolRun r = run_tool({"--import", format, exported, imported.string()});
      EXPECT_EQ(r.status, 0) << path << " " << format;
      EXPECT_EQ(r.err, "") << path << " " << format;
      EXPECT_EQ(load(imported), expected) << path << " " << format;
      expect_passes_check(read_bytes(imported), path.string() + " " + format);
    }
  }
}

// A large bank of every shape the import took before it read a question at a time: names,
// feedback, questions over several lines, HTML and Markdown, accented letters, long text that
// wraps, missing words, and questions passed over for each reason.
std::string generated_bank(BankFormat format, int count) {
  const char* places[] = {"Qu\xC3\xA9" "bec", "Montr\xC3\xA9" "al", "Hudson Bay", "Florida",
                          "the Great Lakes", "Acadia", "Labrador"};
  const char* people[] = {"Jacques Cartier", "Samuel de Champlain", "Henry Hudson", "John Cabot",
                          "Louis Jolliet", "P\xC3\xA8re Marquette", "Hernando de Soto"};
  std::string bank;
  if (format == BankFormat::kGift) bank += "// generated\n$CATEGORY: $course$/top/Generated\n\n";
  for (int n = 0; n < count; ++n) {
    const std::string place = places[n % 7];
    const std::string who[4] = {people[n % 7], people[(n + 1) % 7], people[(n + 2) % 7],
                                people[(n + 3) % 7]};
    const std::string year = std::to_string(1490 + n % 200);
    std::string long_text;
    for (int w = 0; w < n % 40; ++w) long_text += " and word" + std::to_string(w);
    if (format == BankFormat::kAiken) {
      bank += "Which explorer reached " + place + " in " + year + long_text + "?\n";
      if (n % 13 == 0) bank += "(a second line)\n";
      const int choices = n % 17 == 0 ? 3 : 4;
      for (int c = 0; c < choices; ++c)
        bank += std::string(1, static_cast<char>('A' + c)) + (c % 2 ? ") " : ". ") + who[c] + "\n";
      bank += n % 29 == 0 ? "ANSWER: E\n\n" : "ANSWER: " + std::string(1, "ABCD"[n % choices]) + "\n\n";
      continue;
    }
    switch (n % 9) {
      case 0:
        bank += "::Q" + std::to_string(n) + ":: Who reached " + place + " in " + year + long_text +
                "? {=" + who[0] + " #right\n~" + who[1] + " ~" + who[2] + " ~" + who[3] + "}\n\n";
        break;
      case 1:
        bank += "[html]<p>Who reached <b>" + place + "</b> &amp; wrote&nbsp;of it?</p>{=<i>" + who[0] +
                "</i> ~" + who[1] + " ~" + who[2] + " ~" + who[3] + "}\n\n";
        break;
      case 2:
        bank += "[markdown]Who sailed **to " + place + "** in " + year + "? {=" + who[1] + " ~" +
                who[0] + " ~" + who[2] + " ~" + who[3] + "}\n\n";
        break;
      case 3:
        bank += who[0] + " reached {=" + place + " ~Florida ~Texas ~Ohio} in " + year + " after" +
                long_text + " a voyage\n\n";
        break;
      case 4:
        bank += "Which friar\nclaimed to see\n" + place + "? {\n=" + who[0] + "\n~" + who[1] +
                "\n~" + who[2] + "\n~" + who[3] + "\n}\n\n";
        break;
      case 5:
        bank += "What do \\= \\~ \\# and \\: mean at " + place + "? {=themselves ~" + who[1] +
                " ~" + who[2] + "}\n\n";
        break;
      case 6:
        bank += n % 4 == 0 ? "Was " + place + " reached in " + year + "? {TRUE}\n\n"
                           : "Who named " + place + "? {=" + who[0] + " =" + who[1] + "}\n\n";
        break;
      case 7:
        bank += "Who reached " + place + "? {=" + who[0] + " ~" + who[0] + " ~" + who[1] + " ~" +
                who[2] + "}\n\n";
        break;
      default:
        bank += "Who wrote of " + place + "? {=" + who[3] + " ~" + who[2] + " ~" + who[1] + " ~" +
                who[0] + "}\n\n";
    }
  }
  return bank;
}

// The test made from a large bank, and what is said of it, are the bytes the import gave
// before it read and wrote a question at a time (their SHA-256, taken from that import).
TEST(TestImport, ALargeBankGivesTheSameBytesAsBefore) {
  struct Case {
    BankFormat format;
    const char* name;
    std::string out_sha256;
    std::string err_sha256;
  };
  const Case cases[] = {
      {BankFormat::kGift, "gift", "0ac2a7eb14d8b9047e5d5ac59ca075e7d3731788e6e9118b563823ba1c18b8c3",
       "10c067e33a6ba3da914225738ebae6bf6c2fc5ca645a9451a2402df9e1edb8ba"},
      {BankFormat::kAiken, "aiken", "366d8a7e58dcb63a262a2c0cf5ae461195d33e2025f0eefb08846fcf805732f3",
       "df26cdab9e1fe522851572fc913dd00f422a75f3a2d525ac02305ef6de20a0fa"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const auto bank = dir / "bank.txt";
    write_bytes(bank, generated_bank(c.format, 30000));
    const ToolRun r = run_tool({"--import", c.name, bank.string(), (dir / "OUT.TST").string()});
    EXPECT_EQ(r.status, 1) << c.name;
    std::string err = r.err;
    for (auto at = err.find(bank.string()); at != std::string::npos; at = err.find(bank.string()))
      err.replace(at, bank.string().size(), "BANK");
    EXPECT_EQ(sha256_hex(read_bytes(dir / "OUT.TST")), c.out_sha256) << c.name;
    EXPECT_EQ(sha256_hex(err), c.err_sha256) << c.name << "\n" << err.substr(0, 2000);
  }
}

// The bank is read in pieces that end at a line feed: questions over the edge of a piece, lines
// ended by CR LF or by CR alone (no line feed at all), a line longer than a piece and a byte
// order mark's bytes at a line's start give what the bank read whole gives, and the line of a
// byte that is not UTF-8 is counted over every piece.
TEST(TestImport, ABankReadInPiecesIsReadAsAWholeOne) {
  const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
    return text;
  };
  const std::string gift = generated_bank(BankFormat::kGift, 5000);
  const std::string aiken = generated_bank(BankFormat::kAiken, 5000);
  const std::string long_comment = "// " + std::string(700000, 'x') + "\n";
  struct Case {
    const char* what;
    BankFormat format;
    std::string bank;
  };
  const Case cases[] = {
      {"gift", BankFormat::kGift, gift},
      {"gift, CR LF", BankFormat::kGift, replaced(gift, "\n", "\r\n")},
      {"gift, CR", BankFormat::kGift, replaced(gift, "\n", "\r")},
      {"gift, a long line", BankFormat::kGift, long_comment + gift + long_comment + gift},
      {"gift, byte order marks", BankFormat::kGift,
       "\xEF\xBB\xBF" + replaced(gift, "\n\n", "\n\n\xEF\xBB\xBF")},
      {"aiken", BankFormat::kAiken, aiken},
      {"aiken, CR LF", BankFormat::kAiken, replaced(aiken, "\n", "\r\n")},
      {"aiken, CR", BankFormat::kAiken, replaced(aiken, "\n", "\r")},
  };
  for (const Case& c : cases) {
    const WrittenTest whole = import_bank(c.format, c.bank, "bank");
    TempDir dir;
    const auto bank = dir / "bank.txt";
    write_bytes(bank, c.bank);
    const char* format = c.format == BankFormat::kGift ? "gift" : "aiken";
    const ToolRun r = run_tool({"--import", format, bank.string(), (dir / "OUT.TST").string()});
    std::string err;
    for (const BankSkip& skip : whole.skipped)
      err += bank.string() + ":" + std::to_string(skip.line) + ": " + skip.why + "\n";
    EXPECT_EQ(r.err, err) << c.what;
    EXPECT_EQ(read_bytes(dir / "OUT.TST"), whole.bytes) << c.what;
    // Pieces are of 256 KB: the bank takes more than two.
    EXPECT_GT(c.bank.size(), 600000u) << c.what;
    EXPECT_GT(whole.bytes.size(), 400000u) << c.what;
  }
  // A byte that is not UTF-8 far into the bank, on line 40,003 of LF or CR LF lines.
  for (const std::string& end : {std::string("\n"), std::string("\r\n")}) {
    std::string bad;
    for (int n = 1; n <= 40002; ++n) bad += "line " + std::to_string(n) + end;
    bad += "Who? {=Cabot \xC3 ~Hudson}" + end;
    TempDir dir;
    const auto bank = dir / "bank.gift";
    write_bytes(bank, bad);
    const ToolRun r = run_tool({"--import", "gift", bank.string(), (dir / "OUT.TST").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, bank.string() + ":40003: not UTF-8 (save the bank as UTF-8)\n");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"bank.gift"});
  }
}

// The body of a large test goes straight into the file's temporary after room for the first
// line, whose length is guessed from the first part of the bank; when the guess or the body
// comes out otherwise, or no guess can be made, the file is made again. Every way gives the
// bytes standard output gets (which always go through the scratch file).
TEST(TestImport, ABodyWrittenStraightIntoTheFileIsTheSameAsOnStandardOutput) {
  const auto question = [](int n, const std::string& who, int words) {
    std::string long_text;
    for (int w = 0; w < words; ++w) long_text += " and word" + std::to_string(w);
    return "Who sailed in " + std::to_string(1490 + n % 200) + long_text + "? {=" + who +
           " ~Cabot ~Hudson ~Cartier}\n\n";
  };
  const auto bank_of = [&](int count, const std::string& head, const std::string& late,
                           int words = 12) {
    std::string bank = head;
    for (int n = 0; n < count; ++n) bank += question(n, n == count - 10 ? late : "Champlain", words);
    return bank;
  };
  struct Case {
    const char* what;
    std::string bank;
  };
  const Case cases[] = {
      {"every question taken, title known early",
       bank_of(3000, "$CATEGORY: $course$/top/Early\n\n", "Champlain")},
      {"the first category comes late, so the title guessed is the file's",
       bank_of(3000, "", "Champlain") + "$CATEGORY: $course$/top/A title of another length\n\n"},
      {"a late question of five answers is left out",
       bank_of(3000, "", "Champlain ~Soto")},
      {"a late question beyond ASCII is converted to CP437",
       bank_of(3000, "", "P\xC3\xA8re Marquette")},
      {"a late question CP437 lacks makes the file UTF-8",
       bank_of(3000, "", "Champlain \xE2\x80\x93 the elder")},
      {"the count may have three digits or four: no guess", bank_of(1000, "", "Champlain", 30)},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const auto bank = dir / "bank.gift";
    write_bytes(bank, c.bank);
    const ToolRun to_stdout = run_tool({"--import", "gift", bank.string()});
    // Over an older file, as the bench does, and into a new one.
    write_bytes(dir / "OUT.TST", "an older file");
    const ToolRun to_file = run_tool({"--import", "gift", bank.string(), (dir / "OUT.TST").string()});
    EXPECT_EQ(to_file.status, to_stdout.status) << c.what;
    EXPECT_EQ(to_file.err, to_stdout.err) << c.what;
    EXPECT_EQ(read_bytes(dir / "OUT.TST"), to_stdout.out) << c.what;
    EXPECT_GT(to_stdout.out.size(), 300000u) << c.what;
    // Nothing but the bank and the test stands in the folder.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"OUT.TST", "bank.gift"})) << c.what;
  }
}

// The test's body waits in an unnamed file of the temporary folder; without one it waits in
// memory, and the test is the same.
TEST(TestImport, WithoutATemporaryFolderTheTestIsTheSame) {
  TempDir dir;
  const auto bank = dir / "bank.gift";
  write_bytes(bank, generated_bank(BankFormat::kGift, 300));
  const ToolRun with = run_tool({"--import", "gift", bank.string()});
  const char* old = std::getenv("TMPDIR");
  const std::string kept = old ? old : "";
  ASSERT_EQ(setenv("TMPDIR", (dir / "no such folder").c_str(), 1), 0);
  const ToolRun without = run_tool({"--import", "gift", bank.string()});
  if (old) {
    setenv("TMPDIR", kept.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  EXPECT_EQ(without.status, with.status);
  EXPECT_EQ(without.err, with.err);
  EXPECT_EQ(without.out, with.out);
  EXPECT_GT(with.out.size(), 10000u);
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
