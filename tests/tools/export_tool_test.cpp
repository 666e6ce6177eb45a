// zanderfell --export gift|aiken: the exports are read back by the formats' published import
// rules and compared with what load_test loads.
#include "tools/export_tool.hpp"

#include <gtest/gtest.h>

#include "app/app.hpp"
#include "exams/file_names.hpp"
#include "exams/loader.hpp"
#include "exams/on_screen.hpp"
#include "frame/prompts.hpp"
#include "support/exams_support.hpp"
#include "support/file_size_limit.hpp"
#include "text/cp437.hpp"

namespace zf::test {
namespace {

// Runs the tool's --export over test files and reads its output back, to show that nothing is lost
// or misread on the way. import_gift and import_aiken turn exported text into Imported records,
// while loaded() passes the same file through load_test and builds Expected records; expect_same
// then compares the two lists question by question. A loaded question's first choice is its right
// answer, and the comparison rests on that. Beside these round trips the tests pin exact output
// bytes, warnings with their line numbers, and exit statuses. The last test checks how an output
// file is replaced.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Blanks, tabs, line ends, NUL and vertical tab, as the importers trim them.
std::string trimmed(const std::string& text) {
  const char* space = " \t\n\r\v";
  const auto first = text.find_first_not_of(space);
  // Text of nothing but blanks must end here: substr would throw if it were given npos as its
  // start.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// The search goes on behind the inserted text, so a replacement that holds what it replaces does
// not loop: "=a" with "=" to "~=" becomes "~=a" and the next search starts at index 2. The
// searched string must not be empty.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// One question as an importer sees it, filled by both readers. import_aiken sets only the text and
// the two answer lists and leaves the other fields at their defaults.
struct Imported {
  std::string name;
  std::string text;
  // A list, not a single string, so that a question read back with no right answer or with two is
  // seen: expect_same asks for exactly one.
  std::vector<std::string> right;
  std::vector<std::string> wrong;
  std::string format = "moodle";          // the question's format mark, or Moodle's own
  std::vector<std::string> answer_formats;  // each answer's, right ones first
  bool weighted = false;                    // a wrong answer with a weight
};

// A format mark at the start of a text: "[" and the first "]" around one of four names.
std::string format_mark(std::string& text, const std::string& otherwise) {
  // The text is changed in place only when a known mark is found; in every other case it stays
  // whole and the caller's fallback is returned.
  if (text.empty() || text[0] != '[') return otherwise;
  const auto end = text.find(']');
  if (end == std::string::npos) return otherwise;
  const std::string name = text.substr(1, end - 1);
  // A bracket around some other word belongs to the text: "[note] Who?" keeps its bracket.
  if (name != "moodle" && name != "html" && name != "plain" && name != "markdown") return otherwise;
  // One mark is cut, not a row of them: "[plain][html]x" gives "plain" and leaves "[html]x". The
  // export relies on this to keep a choice that itself begins with a mark.
  text = text.substr(end + 1);
  return name;
}

// "%", any "-", one or two digits, an optional "." and digits, "%".
bool weight(std::string& answer) {
  // Starts behind the "%" and walks over the weight; the answer is cut only when the whole pattern
  // fits. "%50%Labrador" has digits at 1 and 2 and the closing "%" at 3, which leaves "Labrador".
  std::size_t at = 1;
  if (answer.empty() || answer[0] != '%') return false;
  while (at < answer.size() && answer[at] == '-') ++at;
  const std::size_t digits = at;
  // The cast matters for UTF-8 bytes: isdigit is undefined for a negative char.
  while (at < answer.size() && at - digits < 2 && std::isdigit(static_cast<unsigned char>(answer[at])))
    ++at;
  // "%half" ends here, with no digit behind the "%", so it is plain text.
  if (at == digits) return false;
  // The digits behind the point are taken whether or not the point is there, so "%100%" counts as
  // a weight too: the first loop takes "10", the last one the final "0".
  if (at < answer.size() && answer[at] == '.') ++at;
  while (at < answer.size() && std::isdigit(static_cast<unsigned char>(answer[at]))) ++at;
  if (at >= answer.size() || answer[at] != '%') return false;
  answer = answer.substr(at + 1);
  return true;
}

// GIFT's escapes: "\\" is a backslash, "\:", "\#", "\=", "\{", "\}", "\~" the character.
const std::pair<std::string, std::string> kGiftEscapes[] = {
    {"\\:", "&&058;"}, {"\\#", "&&035;"}, {"\\=", "&&061;"}, {"\\{", "&&123;"},
    {"\\}", "&&125;"}, {"\\~", "&&126;"}, {"\\n", "&&010"}};

// First half of reading GIFT: escaped characters are hidden behind placeholders, so that each "{",
// "}", "=", "~", "#" or ":" still in the text is markup and import_gift can search for it
// directly. gift_characters is the second half and must run after those searches.
std::string gift_placeholders(std::string text) {
  // Escaped backslashes go first, or the second one would pair with the character after it: the
  // text \n is exported as \\n and would otherwise be read as a backslash and a line end.
  text = replace_all(text, "\\\\", "&&092;");
  for (const auto& [escaped, placeholder] : kGiftEscapes)
    text = replace_all(text, escaped, placeholder);
  // The backslash can come back at once, since import_gift gives it no meaning, but only after the
  // loop above, which would take it for the start of an escape.
  return replace_all(text, "&&092;", "\\");
}

// Puts the hidden characters back by dropping the backslash from each escape; the line end alone
// needs a case of its own, as its escape is spelled with the letter n.
std::string gift_characters(std::string text) {
  for (const auto& [escaped, placeholder] : kGiftEscapes)
    text = replace_all(text, placeholder, escaped == "\\n" ? "\n" : escaped.substr(1));
  return trimmed(text);
}

// Questions separated by blank lines; "//" lines are comments; an optional "::name::"; the
// answer block from the first "{" to the first "}" (escaped ones excluded); in it "=" marks a
// right answer, "~" a wrong one, "#" starts feedback.
std::vector<Imported> import_gift(const std::string& gift) {
  // Starts with one empty block so that back() is valid from the first line on.
  std::vector<std::vector<std::string>> blocks(1);
  for (const std::string& line : lines_of(gift)) {
    if (trimmed(line).empty()) {
      // Several blank lines in a row open one new block, not one each. The block opened by the
      // last blank line may stay empty and is passed over below.
      if (!blocks.back().empty()) blocks.emplace_back();
    } else {
      // A comment line turns into a blank instead of vanishing, so it does not end the question
      // around it. The title line of an export is a block of its own this way, and trims to
      // nothing.
      blocks.back().push_back(trimmed(line).rfind("//", 0) == 0 ? " " : line);
    }
  }
  std::vector<Imported> questions;
  for (const auto& block : blocks) {
    std::string text;
    for (const std::string& line : block) text += (text.empty() ? "" : "\n") + line;
    // Must come before any search for "::", braces or answer marks, all of which may stand escaped
    // in the text.
    text = gift_placeholders(trimmed(text));
    if (text.empty()) continue;
    Imported q;
    if (text.rfind("::", 0) == 0) {
      // Searched from index 2, behind the opening "::". In "::Question 1::Who" the end is found at
      // 12, so the name is the 10 characters from index 2. A question text that begins with its
      // own "::" was escaped and does not match above.
      const auto end = text.find("::", 2);
      q.name = gift_characters(text.substr(2, end - 2));
      text = trimmed(text.substr(end + 2));
    }
    const auto start = text.find('{');
    const auto finish = text.find('}');
    // Told as a failure, and reading goes on with the next block; the question is missing from the
    // result, so its count comes out short as well.
    if (start == std::string::npos || finish == std::string::npos) {
      ADD_FAILURE() << "no answer block in " << text;
      continue;
    }
    // Text behind the answer block is joined to the text before it, as GIFT allows the block to
    // stand inside a sentence.
    std::string question = trimmed(text.substr(0, start) + text.substr(finish + 1));
    q.format = format_mark(question, "moodle");
    q.text = gift_characters(question);
    // Puts a "~" before each "=" so that one split at "~" finds right and wrong answers alike: "=a
    // ~b" becomes "~=a ~b" and splits into "", "=a " and "b". The "=" that is left tells the right
    // one.
    std::string answers =
        replace_all(trimmed(text.substr(start + 1, finish - start - 1)), "=", "~=");
    std::vector<std::string> parts;
    std::size_t at = 0;
    // Each round stores the piece before a tilde; the piece behind the last tilde is added after
    // the loop.
    for (auto tilde = answers.find('~'); tilde != std::string::npos;
         tilde = answers.find('~', at)) {
      parts.push_back(answers.substr(at, tilde - at));
      at = tilde + 1;
    }
    parts.push_back(answers.substr(at));
    // The piece before the first mark is dropped only when blank; stray text there would be kept
    // as a wrong answer and fail the comparison.
    if (trimmed(parts.front()).empty()) parts.erase(parts.begin());
    for (std::string answer : parts) {
      answer = trimmed(answer);
      const bool right = !answer.empty() && answer[0] == '=';
      if (right) answer.erase(0, 1);
      // The weight is tried on wrong answers alone and before the format mark. So "=%50% Cabot"
      // keeps its text, and "~[plain]%50% of it" does too, since it begins with "[" when the
      // weight is looked for.
      if (!right && weight(answer)) q.weighted = true;
      // Cuts the feedback. A "#" of the answer's own is still a placeholder at this point and is
      // not taken for its start.
      answer = trimmed(answer.substr(0, answer.find('#')));
      // An answer without a mark takes the question's format, so "[plain]" before a question
      // covers its unmarked answers.
      const std::string format = format_mark(answer, q.format);
      answer = gift_characters(answer);
      (right ? q.right : q.wrong).push_back(answer);
      // A right answer's format goes to the front and a wrong one's to the end, which keeps the
      // wrong ones in step with q.wrong.
      q.answer_formats.insert(right ? q.answer_formats.begin() : q.answer_formats.end(), format);
    }
    questions.push_back(std::move(q));
  }
  return questions;
}

// Trimmed lines; lines shorter than two characters are passed over; "A." to "Z)", a blank or
// a tab after it or not, start a choice, "ANSWER:" gives the right letter (its first
// character, either case) and ends the question; any other line is its text.
std::vector<Imported> import_aiken(const std::string& aiken) {
  std::vector<Imported> questions;
  Imported q;
  std::vector<std::string> choices;
  for (const std::string& raw : lines_of(aiken)) {
    const std::string line = trimmed(raw);
    // Counted in bytes, so a lone "?" is passed over. It also makes line[1] below valid.
    if (line.size() < 2) continue;
    // Tested before anything else, so a question such as "A. Lincoln was born ..." would count as
    // a choice. With a zero-width space in front its first byte is 0xE2, and it falls through to
    // the text.
    if (line[0] >= 'A' && line[0] <= 'Z' && (line[1] == '.' || line[1] == ')')) {
      choices.push_back(trimmed(line.substr(2)));
    } else if (line.rfind("ANSWER:", 0) == 0) {
      const std::string letter = trimmed(line.substr(7));
      // "B" gives index 1. An empty answer gives an index past the last choice, so no choice
      // counts as right and expect_same reports it; a letter beyond the choices ends the same way.
      const std::size_t right =
          letter.empty() ? choices.size()
                         : static_cast<std::size_t>(std::toupper(letter[0]) - 'A');
      for (std::size_t c = 0; c < choices.size(); ++c)
        (c == right ? q.right : q.wrong).push_back(choices[c]);
      questions.push_back(std::move(q));
      // A moved-from record has no promised content, so a fresh one is set before the next
      // question is read.
      q = Imported{};
      choices.clear();
    } else {
      // A later line replaces an earlier one. If the export left a question on two lines, only the
      // second would be read back and the texts would differ.
      q.text = line;
    }
  }
  // A question with no "ANSWER:" line after it is never added, so it shows as a wrong count.
  return questions;
}

// What load_test loads, as an export should hold it: the shown text lines trimmed and joined,
// the choices trimmed, all in UTF-8.
struct Expected {
  std::string text;
  // Lines that hold more than blanks; above 1 the Aiken export must warn that it joined them.
  std::size_t text_lines = 0;
  std::vector<std::string> choices;
};

// Loads the file through load_test with its folder mapped as drive A:, so the expected side owes
// nothing to the export's own output. A failed load is noted by EXPECT, as gtest's ASSERT cannot
// be used in a function that returns a value.
std::vector<Expected> loaded(const std::filesystem::path& path) {
  DriveMap drives;
  drives.map('A', path.parent_path());
  ExamsFixture f("", 1, nullptr, std::move(drives));
  EXPECT_EQ(load_test(f.ctx(), "A:" + path.filename().string()), LoadOutcome::kLoaded) << path;
  std::vector<Expected> out;
  const LoadedTest& test = f.ctx().loaded_test;
  for (int q = 1; q <= test.question_count; ++q) {
    Expected e;
    for (const std::string& line : shown_text_lines(f.ctx(), q)) {
      // A blank line is neither counted nor joined, or the text would get a double blank.
      if (trim_blanks(line).empty()) continue;
      e.text += (e.text.empty() ? "" : " ") + cp437_to_utf8(trim_blanks(line));
      ++e.text_lines;
    }
    for (const std::string_view c : test.choices(q))
      e.choices.push_back(cp437_to_utf8(trim_blanks(c)));
    out.push_back(std::move(e));
  }
  return out;
}

// Compares in file order: the first loaded choice is the one right answer and the rest are the
// wrong ones, in the same order. A failed ASSERT leaves this function only; the calling test goes
// on.
void expect_same(const std::vector<Imported>& imported, const std::vector<Expected>& expected,
                 const std::string& what) {
  ASSERT_EQ(imported.size(), expected.size()) << what;
  for (std::size_t q = 0; q < expected.size(); ++q) {
    EXPECT_EQ(imported[q].text, expected[q].text) << what << " " << q + 1;
    // Must be an ASSERT, as the next line reads the first element.
    ASSERT_EQ(imported[q].right.size(), 1u) << what << " " << q + 1;
    EXPECT_EQ(imported[q].right[0], expected[q].choices[0]) << what << " " << q + 1;
    const std::vector<std::string> wrong(expected[q].choices.begin() + 1,
                                         expected[q].choices.end());
    EXPECT_EQ(imported[q].wrong, wrong) << what << " " << q + 1;
  }
}

TEST(TestExport, TheShippedTestsReadBackInGiftAndAiken) {
  for (int group = 1; group <= 4; ++group) {
    const auto path = kData / (std::string(test_name(group)) + ".TST");
    const auto expected = loaded(path);
    // Guards against an empty pass: with nothing loaded and nothing exported the two lists would
    // be equal.
    ASSERT_GE(expected.size(), 30u);
    TempDir out;
    const std::string gift_file = (out / "test.gift").string();
    const ToolRun gift = run_tool({"--export", "gift", path.string(), gift_file});
    EXPECT_EQ(gift.status, 0) << path;
    // With an output file named, nothing goes to standard output.
    EXPECT_EQ(gift.out, "");
    EXPECT_EQ(gift.err, "") << path;
    const auto gift_questions = import_gift(read_bytes(gift_file));
    expect_same(gift_questions, expected, "gift " + path.string());
    for (std::size_t q = 0; q < gift_questions.size(); ++q)
      EXPECT_EQ(gift_questions[q].name, "Question " + std::to_string(q + 1));

    const std::string aiken_file = (out / "test.txt").string();
    const ToolRun aiken = run_tool({"--export", "aiken", path.string(), aiken_file});
    // Joining text lines brings a warning but leaves the status at 0.
    EXPECT_EQ(aiken.status, 0) << path;
    expect_same(import_aiken(read_bytes(aiken_file)), expected, "aiken " + path.string());
    // One warning for each question whose text lines Aiken takes as one.
    std::vector<std::string> warned;
    for (std::size_t q = 0; q < expected.size(); ++q) {
      if (expected[q].text_lines > 1)
        warned.push_back("question " + std::to_string(q + 1) + " has " +
                         std::to_string(expected[q].text_lines) +
                         " text lines, joined into one (an Aiken question has one line)");
    }
    const auto warnings = lines_of(aiken.err);
    // Equal counts are needed before the loop below indexes both lists together.
    ASSERT_EQ(warnings.size(), warned.size()) << aiken.err;
    for (std::size_t w = 0; w < warned.size(); ++w) {
      // A warning reads "path:line: message". The path and the message are compared; the line
      // number between them is not.
      EXPECT_EQ(warnings[w].rfind(path.string() + ":", 0), 0u) << warnings[w];
      EXPECT_EQ(warnings[w].substr(warnings[w].find(": ") + 2), warned[w]);
    }
  }
}

// Each pair is checked in both directions: the writer gives the escaped form, and the reader's two
// steps bring the text back, trimmed.
TEST(TestExport, GiftEscapesItsSpecialCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"a~b=c#d{e}f:g\\h", "a\\~b\\=c\\#d\\{e\\}f\\:g\\\\h"},
      {"plain text, 50% & <more>", "plain text, 50% & <more>"},
      {"::name::", "\\:\\:name\\:\\:"},
      {"\\n", "\\\\n"},
      {"", ""},
  };
  for (const auto& [text, escaped] : cases) {
    EXPECT_EQ(gift_escaped(text), escaped) << text;
    EXPECT_EQ(gift_characters(gift_placeholders(escaped)), trimmed(text)) << text;
  }

  TempDir dir;
  const auto file = dir / "SPECIAL.TST";
  // Every special character stands where it could be taken for markup: a "::" at the start of the
  // question, choices that begin with "~", "#" and "=", and a backslash before an n. The last
  // choice begins with "//", but its exported line begins with "~" and so is no comment.
  write_bytes(file, crlf({"\"Specials: {all} of them\",2,3",
                          "\\::Not a name:: What do ~ and =", "\\mean in {x} # y?\\",
                          "~tilde=equals", "#hash {brace}", "C:\\TESTS\\n and : colon",
                          "\\Which is right?\\", "=right", "~wrong", "//not a comment"}));
  const ToolRun r = run_tool({"--export", "gift", file.string()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // The title goes out as a comment line, where braces need no escape.
  EXPECT_EQ(lines_of(r.out)[0], "// Specials: {all} of them");
  EXPECT_NE(
      r.out.find("=\\~tilde\\=equals\n~\\#hash \\{brace\\}\n~C\\:\\\\TESTS\\\\n and \\: colon\n"),
      std::string::npos)
      << r.out;
  expect_same(import_gift(r.out), loaded(file), "specials");
}

TEST(TestExport, WritesUtf8FromCp437AndToStandardOutput) {
  TempDir dir;
  const auto file = dir / "FREN.TST";
  // The literals are split after a byte such as \x87 because a hex escape takes every hex digit
  // that follows: "\x87a" would be one number. Byte 0xC9 is a box-drawing character in CP437,
  // though an É in Latin-1, so it shows which set is read. The tab must come out as a blank.
  write_bytes(file, crlf({"\"Fran\x87"
                          "ais\",1,3",
                          "\\Who was P\x8Are\tMarquette?\\", "Ren\x82 M\x82nard", "\xC9tienne",
                          "No\x89l"}));
  const ToolRun gift = run_tool({"--export", "gift", file.string()});
  EXPECT_EQ(gift.status, 0);
  EXPECT_EQ(gift.out,
            "// Fran\xC3\xA7"
            "ais\n\n"
            "::Question 1::Who was P\xC3\xA8re Marquette? {\n"
            "=Ren\xC3\xA9 M\xC3\xA9nard\n~\xE2\x95\x94tienne\n~No\xC3\xABl\n}\n\n");
  const ToolRun aiken = run_tool({"--export", "aiken", file.string()});
  EXPECT_EQ(aiken.out,
            "Who was P\xC3\xA8re Marquette?\nA. Ren\xC3\xA9 M\xC3\xA9nard\nB. \xE2\x95\x94tienne\n"
            "C. No\xC3\xABl\nANSWER: A\n\n");
}

// A UTF-8 test is written in its own characters, those the PC set lacks too, with GIFT's
// specials beside them escaped as in any other text.
TEST(TestExport, AUtf8TestIsWrittenInItsOwnCharacters) {
  const std::vector<std::string> lines = {"\"\xC3\x81lvar\xE2\x80\x99s test\xE2\x80\xA6\",2,3",
                                          "\\\xC3\x81lvar walked west\xE2\x80\xA6",
                                          "   \\how far ~{\xE2\x82\xAC}?\\",
                                          "  \xE2\x80\x9C"
                                          "far\xE2\x80\x9D~3000 km",
                                          "\xC5\x90rs=5\xE2\x82\xAC",
                                          "a guess\xE2\x80\xA6  ",
                                          "\\A. \xC3\x81 first?\\",
                                          "\xC3\xA9t\xC3\xA9",
                                          "<b>\xE2\x80\xA6",
                                          "\xC3\xA7"
                                          "a"};
  // The same lines are joined with LF and with CR LF, so that both files must give the same
  // export.
  std::string lf;
  std::string cr_lf;
  for (const std::string& line : lines) {
    lf += line + "\n";
    cr_lf += line + "\r\n";
  }
  const std::pair<std::string, std::string> files[] = {
      {"without a byte order mark, CR LF", cr_lf},
      {"with a byte order mark, LF", "\xEF\xBB\xBF" + lf},
  };
  for (const auto& [what, bytes] : files) {
    TempDir dir;
    const auto file = dir / "OWN.TST";
    write_bytes(file, bytes);
    const ToolRun gift = run_tool({"--export", "gift", file.string()});
    EXPECT_EQ(gift.status, 0) << what << "\n" << gift.err;
    EXPECT_EQ(gift.err, "") << what;
    // Question 2 gets "[plain]" though its own text has no "<": the one in its second choice is
    // enough to mark the whole question.
    EXPECT_EQ(
        gift.out,
        "// \xC3\x81lvar\xE2\x80\x99s test\xE2\x80\xA6\n\n"
        "::Question 1::\xC3\x81lvar walked west\xE2\x80\xA6 how far \\~\\{\xE2\x82\xAC\\}? {\n"
        "=\xE2\x80\x9C"
        "far\xE2\x80\x9D\\~3000 km\n"
        "~\xC5\x90rs\\=5\xE2\x82\xAC\n"
        "~a guess\xE2\x80\xA6\n}\n\n"
        "::Question 2::[plain]A. \xC3\x81 first? {\n"
        "=\xC3\xA9t\xC3\xA9\n~<b>\xE2\x80\xA6\n~\xC3\xA7"
        "a\n}\n\n")
        << what;
    const ToolRun aiken = run_tool({"--export", "aiken", file.string()});
    // A zero-width space put before a question makes the status 1, even though no question is left
    // out.
    EXPECT_EQ(aiken.status, 1) << what;
    EXPECT_EQ(aiken.out,
              "\xC3\x81lvar walked west\xE2\x80\xA6 how far ~{\xE2\x82\xAC}?\n"
              "A. \xE2\x80\x9C"
              "far\xE2\x80\x9D~3000 km\n"
              "B. \xC5\x90rs=5\xE2\x82\xAC\n"
              "C. a guess\xE2\x80\xA6\nANSWER: A\n\n"
              "\xE2\x80\x8B"
              "A. \xC3\x81 first?\n"
              "A. \xC3\xA9t\xC3\xA9\nB. <b>\xE2\x80\xA6\nC. \xC3\xA7"
              "a\nANSWER: A\n\n")
        << what;
    EXPECT_EQ(aiken.err, file.string() +
                             ":2: question 1 has 2 text lines, joined into one (an Aiken question "
                             "has one line)\n" +
                             file.string() +
                             ":7: question 2 begins like an Aiken option or answer line "
                             "(\"A.\"); a zero-width space is written before it so that it reads "
                             "as the question\n")
        << what;
  }

  // Letters the PC set has are written alike from a CP437 test and from its UTF-8 twin.
  const std::pair<std::string, std::string> twins[] = {
      {"CP437", crlf({"\"Fran\x87"
                      "ais\",1,2",
                      "\\\x82t\x82?\\",
                      "\x87"
                      "a",
                      "b"})},
      {"UTF-8", crlf({"\"Fran\xC3\xA7"
                      "ais\",1,2",
                      "\\\xC3\xA9t\xC3\xA9?\\",
                      "\xC3\xA7"
                      "a",
                      "b"})},
  };
  for (const auto& [what, bytes] : twins) {
    TempDir dir;
    const auto file = dir / "FREN.TST";
    write_bytes(file, bytes);
    EXPECT_EQ(run_tool({"--export", "gift", file.string()}).out,
              "// Fran\xC3\xA7"
              "ais\n\n::Question 1::\xC3\xA9t\xC3\xA9? {\n=\xC3\xA7"
              "a\n~b\n}\n\n")
        << what;
    EXPECT_EQ(run_tool({"--export", "aiken", file.string()}).out,
              "\xC3\xA9t\xC3\xA9?\nA. \xC3\xA7"
              "a\nB. b\nANSWER: A\n\n")
        << what;
  }
}

TEST(TestExport, TwentySixChoicesAreExportedAndMoreAreNotATest) {
  TempDir dir;
  const auto file = dir / "MANY.TST";
  // Writes a test of one question with n choices over the same file, so the second call replaces
  // the first test.
  const auto write_choices = [&](int n) {
    std::string bytes = "\"Many choices\",1," + std::to_string(n) + "\r\n\\Which number?\\\r\n";
    for (int c = 1; c <= n; ++c) bytes += "number " + std::to_string(c) + "\r\n";
    write_bytes(file, bytes);
  };
  write_choices(26);
  const ToolRun aiken = run_tool({"--export", "aiken", file.string()});
  EXPECT_EQ(aiken.status, 0);
  EXPECT_EQ(aiken.err, "");
  const auto imported = import_aiken(aiken.out);
  ASSERT_EQ(imported.size(), 1u);
  EXPECT_EQ(imported[0].right, std::vector<std::string>{"number 1"});
  // Twenty-six choices use up the letters A to Z: one right and 25 wrong.
  ASSERT_EQ(imported[0].wrong.size(), 25u);
  EXPECT_EQ(imported[0].wrong.back(), "number 26");
  const ToolRun gift = run_tool({"--export", "gift", file.string()});
  EXPECT_EQ(gift.status, 0);
  EXPECT_EQ(gift.err, "");
  expect_same(import_gift(gift.out), loaded(file), "26 choices");

  write_choices(27);
  // GIFT writes no letters, yet it is refused as well: the limit belongs to loading the test, not
  // to a format.
  for (const char* format : {"gift", "aiken"}) {
    const ToolRun refused = run_tool({"--export", format, file.string()});
    EXPECT_EQ(refused.status, 1) << format;
    EXPECT_EQ(refused.err, file.string() +
                               ":1: the choice count is 27, above 26: the key letters run from A "
                               "to Z; the test does not load; nothing is exported\n")
        << format;
  }
}

// What neither format can hold is left out with a warning; the rest reads back.
TEST(TestExport, LeavesOutWhatTheFormatCannotHold) {
  TempDir dir;
  const auto file = dir / "ODD.TST";
  write_bytes(file, crlf({"t,5,3",    "\\A. Lincoln was born in which year?\\",
                          "1809",     "1812",
                          "1799",     "\\?\\",
                          "yes",      "no",
                          "maybe",    "\\Which is empty?\\",
                          "this one", "",
                          "   ",      "\\Whose right answer is empty?\\",
                          "",         "b",
                          "c",        "\\  \\",
                          "a",        "b",
                          "c"}));
  const std::string w = file.string() + ":";
  const ToolRun aiken = run_tool({"--export", "aiken", file.string()});
  EXPECT_EQ(aiken.status, 1);
  EXPECT_EQ(aiken.err,
            w + "2: question 1 begins like an Aiken option or answer line (\"A.\"); a zero-width "
                "space is written before it so that it reads as the question\n" +
                w +
                "6: question 2 has a one-character text, which Aiken passes over; it is left "
                "out\n" +
                w + "12: choice 2 of question 3 holds no text and is left out\n" + w +
                "13: choice 3 of question 3 holds no text and is left out\n" + w +
                "15: the right answer (choice 1) of question 4 holds no text; the question is "
                "left out\n" +
                w + "18: question 5 has no text; it is left out\n");
  const auto imported = import_aiken(aiken.out);
  // Questions 2, 4 and 5 are left out, so question 3 is the second one read back.
  ASSERT_EQ(imported.size(), 2u);
  EXPECT_EQ(imported[0].text, "\xE2\x80\x8B" "A. Lincoln was born in which year?");
  EXPECT_EQ(imported[0].right, std::vector<std::string>{"1809"});
  EXPECT_EQ(imported[1].text, "Which is empty?");
  EXPECT_EQ(imported[1].right, std::vector<std::string>{"this one"});
  // Both wrong choices of question 3 were empty; Aiken still gets the question with its one choice
  // left.
  EXPECT_TRUE(imported[1].wrong.empty());

  const ToolRun gift = run_tool({"--export", "gift", file.string()});
  EXPECT_EQ(gift.status, 0);
  const auto gift_questions = import_gift(gift.out);
  // One more than in Aiken: the one-character question "?" is no trouble for GIFT. Questions 4 and
  // 5 are left out here too.
  ASSERT_EQ(gift_questions.size(), 3u);
  EXPECT_EQ(gift_questions[0].text, "A. Lincoln was born in which year?");
  EXPECT_EQ(gift_questions[1].text, "?");
  EXPECT_NE(gift.err.find(w + "10: question 3 has one choice; GIFT takes a question with one "
                              "answer as short answer\n"),
            std::string::npos)
      << gift.err;
}

// What Moodle would misread is written so that its importer reads the text as it is: "<", ">"
// and "&" in the plain format (its importer keeps the text as written and marks it plain, so
// it is shown as written), a wrong choice that begins with a weight or a format mark behind a
// mark of its own, an Aiken question line that begins like an option behind a zero-width space.
TEST(TestExport, WhatMoodleWouldMisreadIsWrittenSoThatItReadsAsWritten) {
  TempDir dir;
  const auto file = dir / "MISREAD.TST";
  write_bytes(file, crlf({"\"Misread\",3,3", "\\U.S. explorers: what is <Quebec>?\\", "a city & port",
                          "%50% of it", "[html]x", "\\J.Cartier sailed where?\\", "upriver",
                          "%50%Labrador", "%half", "\\Who came first?\\", "%50% Cabot",
                          "[plain]Cartier", "Hudson"}));
  const ToolRun gift = run_tool({"--export", "gift", file.string()});
  EXPECT_EQ(gift.status, 0);
  EXPECT_EQ(gift.err, "");
  // In question 2 only "%50%Labrador" needs a mark, as "%half" has no digits and is no weight. In
  // question 3 the right answer keeps its "%50%" unmarked, since a weight is read after "~" alone,
  // and "[plain]Cartier" gets a second "[plain]" for the importer to take away.
  EXPECT_EQ(gift.out, "// Misread\n\n"
                      "::Question 1::[plain]U.S. explorers\\: what is <Quebec>? {\n"
                      "=a city & port\n~[plain]%50% of it\n~[plain][html]x\n}\n\n"
                      "::Question 2::J.Cartier sailed where? {\n"
                      "=upriver\n~[plain]%50%Labrador\n~%half\n}\n\n"
                      "::Question 3::Who came first? {\n"
                      "=%50% Cabot\n~[plain][plain]Cartier\n~Hudson\n}\n\n");
  const auto read = import_gift(gift.out);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].text, "U.S. explorers: what is <Quebec>?");
  EXPECT_EQ(read[0].format, "plain");
  // The right choice has no mark of its own and gets "plain" from the question; the two wrong ones
  // carry theirs.
  EXPECT_EQ(read[0].answer_formats, (std::vector<std::string>{"plain", "plain", "plain"}));
  EXPECT_EQ(read[0].wrong, (std::vector<std::string>{"%50% of it", "[html]x"}));
  EXPECT_EQ(read[1].wrong, (std::vector<std::string>{"%50%Labrador", "%half"}));
  EXPECT_EQ(read[2].right, std::vector<std::string>{"%50% Cabot"});
  EXPECT_EQ(read[2].wrong, (std::vector<std::string>{"[plain]Cartier", "Hudson"}));
  for (const Imported& q : read) EXPECT_FALSE(q.weighted) << q.text;

  const ToolRun aiken = run_tool({"--export", "aiken", file.string()});
  EXPECT_EQ(aiken.status, 1);
  const std::string w = file.string() + ":";
  EXPECT_EQ(aiken.err, w + "2: question 1 begins like an Aiken option or answer line (\"U.\"); a "
                           "zero-width space is written before it so that it reads as the "
                           "question\n" +
                           w + "6: question 2 begins like an Aiken option or answer line (\"J.\"); "
                               "a zero-width space is written before it so that it reads as the "
                               "question\n");
  const auto lines = lines_of(aiken.out);
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "\xE2\x80\x8BU.S. explorers: what is <Quebec>?");
  // A question takes six lines here: its text, three choices, the answer and a blank. Index 6 is
  // therefore the text of question 2.
  EXPECT_EQ(lines[6], "\xE2\x80\x8B" "J.Cartier sailed where?");
  const auto aiken_read = import_aiken(aiken.out);
  ASSERT_EQ(aiken_read.size(), 3u);
  EXPECT_EQ(aiken_read[1].right, std::vector<std::string>{"upriver"});
  EXPECT_EQ(aiken_read[1].wrong, (std::vector<std::string>{"%50%Labrador", "%half"}));
}

// A question cut off by the end of the file is not exported in part: the file ends within question
// 2, so question 1 alone is written, and the status is 1.
TEST(TestExport, AFileThatEndsEarlyIsExportedAsFarAsItIsRead) {
  const auto file = kCheckFixtures / "EARLY.TST";
  TempDir out;
  const std::string gift_file = (out / "early.gift").string();
  const ToolRun r = run_tool({"--export", "gift", file.string(), gift_file});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, file.string() +
                       ":8: the file ends in question 2 of 3; the test does not load; the "
                       "questions read before are exported\n");
  const auto imported = import_gift(read_bytes(gift_file));
  ASSERT_EQ(imported.size(), 1u);
  EXPECT_EQ(imported[0].text, "Who founded Quebec in 1608?");
  EXPECT_EQ(imported[0].right, std::vector<std::string>{"Samuel de Champlain"});

  // A bad header leaves no question to save, so unlike the early end above nothing is written.
  const ToolRun refused =
      run_tool({"--export", "aiken", (kCheckFixtures / "NO_CHOICE.TST").string()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find(":1: the choice count is 0, below 1; the test does not load; nothing "
                             "is exported\n"),
            std::string::npos);
}

TEST(TestExport, AFileThatCannotBeReadOrWrittenIsStatusTwo) {
  TempDir dir;
  const std::string missing = (dir / "MISSING.TST").string();
  const ToolRun unread = run_tool({"--export", "gift", missing});
  EXPECT_EQ(unread.status, 2);
  EXPECT_EQ(unread.out, "");
  EXPECT_EQ(unread.err, missing + ": cannot read: no such file or directory\n");

  // The folder in this path does not exist, and the export must report that instead of creating
  // it.
  const std::string out_file = (dir / "no folder" / "out.gift").string();
  const ToolRun unwritten = run_tool({"--export", "gift", (kData / "SPAN.TST").string(), out_file});
  EXPECT_EQ(unwritten.status, 2);
  EXPECT_EQ(unwritten.err, out_file + ": cannot write: no such file or directory\n");
  EXPECT_FALSE(std::filesystem::exists(out_file));
}

}  // namespace
}  // namespace zf::test

namespace zf::test {
namespace {

// OUT is written through a temporary renamed into place: the test file itself (or another name
// of it) is refused, a failed export leaves an old OUT as it was, and a symlink is replaced.
TEST(TestExport, OutIsReplacedWholeAndNeverTheTestItself) {
  TempDir dir;
  const auto test = dir / "T.TST";
  // 200 questions make an export larger than the 4096-byte limit set further down, so that write
  // is sure to fail part of the way.
  const std::string bytes = simple_test("Kept", 200);
  write_bytes(test, bytes);
  // A hard link is the same file under a second name, so comparing the two paths as text would not
  // find it out.
  std::filesystem::create_hard_link(test, dir / "SAME.TST");
  for (const auto& out : {test, dir / "SAME.TST"}) {
    const ToolRun r = run_tool({"--export", "gift", test.string(), out.string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, out.string() + ": cannot write: it is the test file being exported\n");
    EXPECT_EQ(read_bytes(test), bytes);
  }

  // A file size limit makes the write fail half-way, as a full disk does.
  const auto old = dir / "OLD.GIFT";
  write_bytes(old, "old");
  // Declared outside the block so that the result outlives the limit, which must be gone before
  // the later writes.
  ToolRun failed;
  {
    const FileSizeLimit limit(4096);
    failed = run_tool({"--export", "gift", test.string(), old.string()});
  }
  EXPECT_EQ(failed.status, 2);
  // Only the start is compared, as the reason behind it is the system's own wording.
  EXPECT_EQ(failed.err.rfind(old.string() + ": cannot write: ", 0), 0u) << failed.err;
  EXPECT_EQ(read_bytes(old), "old");
  // The full listing shows that the failed export left no temporary file behind.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"OLD.GIFT", "SAME.TST", "T.TST"}));

  const auto target = dir / "TARGET";
  write_bytes(target, "target");
  // Renaming onto a symlink replaces the link itself, so its target must keep its bytes and
  // LINK.GIFT must become a regular file; writing through the link would have changed the target.
  std::filesystem::create_symlink(target, dir / "LINK.GIFT");
  const ToolRun linked =
      run_tool({"--export", "gift", test.string(), (dir / "LINK.GIFT").string()});
  EXPECT_EQ(linked.status, 0);
  EXPECT_EQ(read_bytes(target), "target");
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "LINK.GIFT"));
  EXPECT_EQ(read_bytes(dir / "LINK.GIFT").rfind("// Kept\n\n::Question 1::", 0), 0u);
}

}  // namespace
}  // namespace zf::test
