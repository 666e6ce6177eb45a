// The one test file reader: line and item rules for files with and without carriage returns,
// places in the one text, and which files are read as UTF-8.
#include "exams/reader.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zf {
namespace {

using Lines = std::vector<std::string>;

Lines lines_of(const std::string& bytes) {
  TestReader reader{FileBytes(bytes)};
  Lines lines;
  TestLine line;
  while (reader.next_line(line)) lines.emplace_back(reader.view(line));
  return lines;
}

TEST(TestReaderLines, AFileWithCarriageReturnsEndsLinesAtThem) {
  const struct {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\r\ntwo", {"one", "two"}},  // the last line needs no line end
      {"a\nb\rc\r\n", {"a\nb", "c"}},  // with a CR alone, a lone LF does not end a line
      {"a\rb\r", {"a", "b"}},          // a CR alone does
      {"a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"a\r\nb\x1a"
       "c\r\n",
       {"a", "b"}},  // Ctrl-Z ends the text
      {"", {}},
      {"\x1a"
       "abc\r\n",
       {}},
      // A line holds at most 255 characters; the rest is read as the next line.
      {std::string(300, 'x') + "\r\n", {std::string(255, 'x'), std::string(45, 'x')}},
      {std::string(255, 'x') + "\r\ny\r\n", {std::string(255, 'x'), "y"}},
      {std::string(256, 'x') + "\r\n", {std::string(255, 'x'), "x"}},
  };
  for (const auto& c : cases) EXPECT_EQ(lines_of(c.bytes), c.lines) << c.bytes;
}

TEST(TestReaderLines, AFileWithoutCarriageReturnsEndsLinesAtLineFeeds) {
  const struct {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"one\ntwo\n", {"one", "two"}},
      {"one\ntwo", {"one", "two"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"a\nb\x1a"
       "c\n",
       {"a", "b"}},
      {std::string(300, 'x') + "\n", {std::string(255, 'x'), std::string(45, 'x')}},
      {std::string(255, 'x') + "\ny\n", {std::string(255, 'x'), "y"}},
  };
  for (const auto& c : cases) EXPECT_EQ(lines_of(c.bytes), c.lines) << c.bytes;
  EXPECT_TRUE(TestReader(FileBytes("a\nb\n")).lf_lines());
  EXPECT_FALSE(TestReader(FileBytes("a\nb\r\nc\r")).lf_lines());
}

// A file edited on two systems: every CR stands before an LF, and some LFs stand alone. Both
// CR LF and LF end lines, the CR is no character, and the 255-character rule holds as before.
TEST(TestReaderLines, AFileOfCrLfAndLfLinesEndsLinesAtBoth) {
  const struct {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"one\r\ntwo\nthree\r\n", {"one", "two", "three"}},
      {"a\n\r\nb\nc", {"a", "", "b", "c"}},
      {"  a\r\n  b\nc\r\n", {"a  ", "b  ", "c"}},
      {std::string(255, 'x') + "\r\ny\n", {std::string(255, 'x'), "y"}},
      {std::string(254, 'x') + "\r\ny\n", {std::string(254, 'x'), "y"}},
      {std::string(256, 'x') + "\r\ny\n", {std::string(255, 'x'), "x", "y"}},
      {std::string(300, 'x') + "\nz\r\n", {std::string(255, 'x'), std::string(45, 'x'), "z"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lines_of(c.bytes), c.lines) << c.bytes;
    TestReader reader{FileBytes(c.bytes)};
    EXPECT_TRUE(reader.lf_lines()) << c.bytes;
  }
  // The items of the first line end at the CR too.
  TestReader reader(FileBytes("\"Title\"\r\n2,4\r\nrest\nlast\n"));
  Lines items;
  TestItem item;
  for (int i = 0; i < 3 && reader.read_item(item); ++i) items.push_back(item.text);
  EXPECT_EQ(items, (Lines{"Title", "2", "4"}));
  TestLine line;
  ASSERT_TRUE(reader.next_line(line));
  EXPECT_EQ(reader.view(line), "rest");
}

// Every line of 0 to 40 characters with each count of leading blanks, and lines of the longest
// length: the blanks go to the end, the rest keeps its order, and nothing past the line moves.
TEST(TestReaderLines, LeadingBlanksGoToTheEndOfTheirLine) {
  for (std::size_t length : {0, 1, 2, 15, 16, 17, 31, 32, 33, 40, 254, 255}) {
    for (std::size_t blanks = 0; blanks <= length; ++blanks) {
      std::string body;
      for (std::size_t i = blanks; i < length; ++i) body += static_cast<char>('a' + i % 26);
      std::string line = std::string(blanks, ' ') + body + "|after";
      left_justify(line.data(), length);
      const std::string expected =
          (body.empty() ? std::string(blanks, ' ') : body + std::string(blanks, ' ')) + "|after";
      ASSERT_EQ(line, expected) << length << " " << blanks;
    }
  }
}

// A line's leading blanks read at its end, whether the reader wrote them over the line end it
// had already passed or moved the characters; the lines after it are read as they stand.
TEST(TestReaderLines, LeadingBlanksReadAtTheEndInEveryKindOfFile) {
  const struct {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"  a\r\n  b\r\nc\r\n", {"a  ", "b  ", "c"}},  // over CR LF
      {"   ab\r\n x\r\n", {"ab   ", "x "}},          // more blanks than CR LF
      {"  ab\rcd\r", {"ab  ", "cd"}},                // a lone CR
      {" ab\n  cd\n", {"ab ", "cd  "}},              // LF lines
      {"  ab", {"ab  "}},                            // no line end
      {"    \r\n  \\text\\\r\n", {"    ", "text\\  "}},
      {"  " + std::string(298, 'y') + "\r\n", {std::string(253, 'y') + "  ", std::string(45, 'y')}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lines_of(c.bytes), c.lines) << c.bytes;
    // The places are views of the released text.
    TestReader reader{FileBytes(c.bytes)};
    std::vector<TestLine> read;
    for (TestLine line; reader.next_line(line);) read.push_back(line);
    const FileBytes text = reader.release_text();
    for (std::size_t i = 0; i < read.size(); ++i)
      EXPECT_EQ(text.view().substr(read[i].start, read[i].length), c.lines[i]) << c.bytes;
  }
}

TEST(TestReaderItems, ItemsEndAtACommaOrTheLineEnd) {
  for (const std::string end : {"\r\n", "\n"}) {
    TestReader reader(FileBytes("\"Title, with comma\",20,4" + end + "  plain item , 7" + end +
                                end + "9" + end + "\"unclosed"));
    Lines items;
    TestItem item;
    while (reader.read_item(item)) items.push_back(item.text);
    EXPECT_EQ(items, (Lines{"Title, with comma", "20", "4", "plain item ", "7", "9", "unclosed"}))
        << end.size();
  }
  // After the items, lines are read from the next line, or from the rest of the same line
  // when the choice count ended at a comma.
  for (const auto& [bytes, first] :
       {std::pair<std::string, std::string>{"t,2,3\r\n\\First\\\r\nright\r\n", "First\\"},
        {"t,2,3\n\\First\\\nright\n", "First\\"},
        {"t,2,3,rest\r\nnext\r\n", "rest"}}) {
    TestReader reader{FileBytes(bytes)};
    TestItem item;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(reader.read_item(item));
    EXPECT_EQ(item.text, "3");
    TestLine line;
    ASSERT_TRUE(reader.next_line(line));
    EXPECT_EQ(reader.view(line), first) << bytes;
  }
}

// Each line is a place in the one text: moved to the left within its length, a text line
// without its backslash. The places hold in the released text.
TEST(TestReaderLines, LinesArePlacesInTheReleasedText) {
  TestReader reader(FileBytes("  \\Where?\\\r\n   yes\r\nno\r\n"));
  std::vector<TestLine> lines;
  TestLine line;
  while (reader.next_line(line)) lines.push_back(line);
  const FileBytes released = reader.release_text();
  const std::string text(released.view());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[0].text_line);
  EXPECT_EQ(text.substr(lines[0].start, lines[0].length), "Where?\\  ");
  EXPECT_FALSE(lines[1].text_line);
  EXPECT_EQ(text.substr(lines[1].start, lines[1].length), "yes   ");
  EXPECT_EQ(text.substr(lines[2].start, lines[2].length), "no");
}

// A reader that keeps the bytes writes nothing into them; its lines, once their blanks are
// moved, read as the lines of a reader that moves them as it reads.
TEST(TestReaderLines, AReaderThatKeepsTheBytesReadsTheSameLinesAndLeavesThemAsRead) {
  const std::string cases[] = {
      "  a\r\n  b\r\nc\r\n",
      "   ab\r\n x\r\n  \\text\\\r\n \\\r\n",
      "  ab\rcd\r  \n x\r",
      " ab\n  cd\n\t tab\n",
      "  a\r\n  b\n  c\r\n",                                // CR LF and LF
      "    \r\n  \\text\\\r\n  ",                           // only blanks
      "  " + std::string(298, 'y') + "\r\n   z\r\n",        // a line past 255 characters
      "  ab\r\n\x1a  junk\r\n",                             // after the end mark
      "\xEF\xBB\xBF  Le\xC3\xB3n\r\n  \xE2\x80\xA6 x\r\n",  // UTF-8, converted in a copy
      "  Jos\xC3\xA9\n   \\Qu\xC3\xA9"
      "bec\n",
  };
  for (const std::string& bytes : cases) {
    TestReader moving{FileBytes(bytes)};
    TestReader keeping(FileBytes(bytes), TestReader::KeepBytes{});
    EXPECT_EQ(keeping.encoding(), moving.encoding()) << bytes;
    std::vector<TestLine> kept;
    for (TestLine line; keeping.next_line(line);) kept.push_back(line);
    TestReader::Kept released = keeping.release_kept();
    EXPECT_EQ(released.bytes.view(), bytes);
    std::string text((released.is_converted ? released.converted : released.bytes)
                         .view()
                         .substr(0, released.text_size));
    for (const TestLine& line : kept) {
      const std::size_t backslash = line.text_line ? 1 : 0;
      if (line.blanks > 0)
        left_justify(text.data() + line.start - backslash, line.length + backslash);
    }
    for (const TestLine& line : kept) {
      TestLine want;
      ASSERT_TRUE(moving.next_line(want)) << bytes;
      EXPECT_EQ(text.substr(line.start, line.length), moving.view(want)) << bytes;
      EXPECT_EQ(line.text_line, want.text_line) << bytes;
    }
    TestLine more;
    EXPECT_FALSE(moving.next_line(more)) << bytes;
  }
}

TEST(TestReaderEncoding, Utf8WithAMarkOrWhenEveryCharacterIsOneOfOrdinaryText) {
  const struct {
    std::string bytes;
    std::string text;
    TextEncoding encoding;
  } cases[] = {
      {"\xEF\xBB\xBFPonce de Le\xC3\xB3n", "Ponce de Le\xA2n", TextEncoding::kUtf8Marked},
      {"Jos\xC3\xA9 \xE2\x95\x90", "Jos\x82 \xCD", TextEncoding::kUtf8},
      {"Jos\x82", "Jos\x82", TextEncoding::kCp437},  // not UTF-8: CP437 as it is
      // Valid UTF-8 (U+026A), but a character CP437 lacks: the CP437 bytes stay.
      {"\xC9\xAA Le\xC3\xB3n", "\xC9\xAA Le\xC3\xB3n", TextEncoding::kCp437},
      {"\xEF\xBB\xBF\xE2\x82\xAC 5", "EUR 5", TextEncoding::kUtf8Marked},  // the euro sign
      {"\xEF\xBB\xBF"
       "bad \xE9",
       "bad ?", TextEncoding::kUtf8Marked},
      {"\xEF\xBB\xBFplain", "plain", TextEncoding::kUtf8Marked},
      {"plain", "plain", TextEncoding::kCp437},
      // One letter CP437 lacks (Latin-1's capital A with acute) keeps the file UTF-8.
      {"Qui a fond\xC3\xA9 Qu\xC3\xA9"
       "bec, \xC3\x81lvar?",
       "Qui a fond\x82 Qu\x82"
       "bec, Alvar?",
       TextEncoding::kUtf8},
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       "L\xA2"
       "dz",
       TextEncoding::kUtf8},                               // Latin Extended-A
      {"\xCE\xB1\xCE\xBB", "\xE0l", TextEncoding::kUtf8},  // Greek
      {"\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x82\xAC \xE2\x80\xA6", "\"q\" EUR ...",
       TextEncoding::kUtf8},                                          // quotes, euro, ellipsis
      {"\xE2\x94\x8F\xE2\x94\x80", "\xDA\xC4", TextEncoding::kUtf8},  // box drawing
      {"\xC5\x90 \xC5\x91", "\x99 \x94", TextEncoding::kUtf8},        // O and o with double acute
      // Other valid UTF-8 is not taken for ordinary text: the bytes stay CP437.
      {"\xD0\x94"
       "a",
       "\xD0\x94"
       "a",
       TextEncoding::kCp437},  // Cyrillic
      {"\xC2\x85"
       "a",
       "\xC2\x85"
       "a",
       TextEncoding::kCp437},  // a C1 control
      {"\xE2\x80\x8B"
       "a",
       "\xE2\x80\x8B"
       "a",
       TextEncoding::kCp437},  // a zero-width space
  };
  for (const auto& c : cases) {
    TestReader reader{FileBytes(c.bytes)};
    EXPECT_EQ(reader.encoding(), c.encoding) << c.bytes;
    EXPECT_EQ(reader.text(), c.text) << c.bytes;
  }
}

TEST(TestReaderCounts, TheHeaderIsJudgedByItsLimits) {
  const auto taken = [](const std::string& q, const std::string& c) {
    TestItem qi;
    TestItem ci;
    qi.text = q;
    ci.text = c;
    return counts_of(qi, ci).taken();
  };
  EXPECT_TRUE(taken("0", "1"));
  EXPECT_TRUE(taken("32767", "26"));
  EXPECT_TRUE(taken("2.4", "3.6"));  // rounded
  EXPECT_FALSE(taken("32768", "4"));
  EXPECT_FALSE(taken("-1", "4"));
  EXPECT_FALSE(taken("3", "0"));
  EXPECT_FALSE(taken("3", "27"));  // the key letters end at Z
}

// A file read from disk is surveyed piece by piece as it is read (256 KB at a time); the
// reader then trusts the survey instead of passes of its own. Bytes that matter on either side
// of a piece's end read as the same bytes handed over from memory.
TEST(TestReaderSurvey, AReadFileReadsAsTheSameBytesInMemory) {
  constexpr std::size_t kPiece = std::size_t{1} << 18;
  const auto around = [](std::string at_boundary, std::string later) {
    std::string bytes = "t,2,2\n";
    while (bytes.size() < kPiece - 1) bytes += "a line of filler\n";
    bytes.resize(kPiece - 1, 'x');
    return bytes + at_boundary + std::string(1000, 'y') + later + "\nlast\n";
  };
  const struct {
    std::string name;
    std::string bytes;
  } cases[] = {
      {"a CR LF split between pieces", around("\r\n", "")},
      {"the only CR in the second piece", around("z", "\r")},
      {"the only UTF-8 character in the second piece", around("z", "\xC3\xA9")},
      {"a CR after the end mark", around("z", "\x1a\r")},
      {"a lone LF and text after the end mark", around("\n", "\r\n\x1a more")},
  };
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("zf_survey_" + std::to_string(::getpid()) + ".TST");
  for (const auto& c : cases) {
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << c.bytes;
    }
    FileBytes read;
    ASSERT_EQ(read_input_file(file.string(), read), WholeFileStatus::kRead) << c.name;
    ASSERT_TRUE(read.survey().taken) << c.name;
    TestReader surveyed(std::move(read), true);
    TestReader plain(FileBytes(c.bytes), true);
    EXPECT_EQ(surveyed.encoding(), plain.encoding()) << c.name;
    EXPECT_EQ(surveyed.lf_lines(), plain.lf_lines()) << c.name;
    EXPECT_EQ(surveyed.text(), plain.text()) << c.name;
    EXPECT_EQ(surveyed.facts().last_line, plain.facts().last_line) << c.name;
    EXPECT_EQ(surveyed.facts().lone_line_feeds, plain.facts().lone_line_feeds) << c.name;
    EXPECT_EQ(surveyed.facts().text_after_end_mark, plain.facts().text_after_end_mark) << c.name;
    TestLine a;
    TestLine b;
    int lines = 0;
    while (surveyed.next_line(a)) {
      ASSERT_TRUE(plain.next_line(b)) << c.name;
      EXPECT_EQ(surveyed.view(a), plain.view(b)) << c.name << " " << lines;
      EXPECT_EQ(a.line, b.line) << c.name << " " << lines;
      ++lines;
    }
    EXPECT_FALSE(plain.next_line(b)) << c.name;
    EXPECT_GT(lines, 1000) << c.name;
  }
  std::filesystem::remove(file);
}

// Each line read with the originals kept, as the loader takes it (CP437) and in the file's own
// characters: the characters of its place in the kept text, then its moved blanks.
std::vector<std::pair<std::string, std::string>> original_lines(const std::string& bytes) {
  TestReader reader(FileBytes(bytes), TestReader::KeepBytes{true});
  std::vector<std::pair<std::string, std::string>> lines;
  std::vector<OriginalLine> originals;
  TestLine line;
  while (reader.next_line(line)) {
    // The line once its blanks are moved to its end.
    lines.emplace_back(
        std::string(reader.text().substr(line.start + line.blanks, line.length - line.blanks)) +
            std::string(line.blanks, ' '),
        "");
    originals.push_back(reader.original(line));
  }
  EXPECT_TRUE(reader.keeps_originals()) << bytes;
  const OriginalText kept = reader.release_original_text();
  const std::string own = kept.fixed ? kept.text : bytes.substr(kept.skip);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    lines[i].second =
        own.substr(originals[i].start, originals[i].length) + std::string(originals[i].blanks, ' ');
  }
  return lines;
}

// A UTF-8 file read for the forms keeps its own characters beside the nearest CP437 ones.
TEST(TestReaderOriginals, AUtf8FileKeepsEachLinesOwnCharacters) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  const std::string x254(254, 'x');
  const struct {
    std::string bytes;
    Pairs lines;
  } cases[] = {
      // Leading blanks go to the line's end.
      {"  \\O\xC3\xB9 \xC3\x81lvar\xE2\x80\xA6?\\\r\n   \xC3\x80 Terre\r\n  Au Qu\xC3\xA9"
       "bec\r\nRien\xE2\x80\xA6\r\n",
       {{"O\x97 Alvar...?\\  ", "O\xC3\xB9 \xC3\x81lvar\xE2\x80\xA6?\\  "},
        {"A Terre   ", "\xC3\x80 Terre   "},
        {"Au Qu\x82"
         "bec  ",
         "Au Qu\xC3\xA9"
         "bec  "},
        {"Rien...", "Rien\xE2\x80\xA6"}}},
      // LF line ends, a blank line, a line of blanks alone.
      {"\xC5\x90ry\n\n   \n\\\xE2\x80\x9Cq\xE2\x80\x9D\n",
       {{"\x99ry", "\xC5\x90ry"},
        {"", ""},
        {"   ", "   "},
        {"\"q\"", "\xE2\x80\x9Cq\xE2\x80\x9D"}}},
      // A line longer than 255 characters whose cut falls in the "..." of an ellipsis: the
      // character goes with the part its CP437 text starts in.
      {x254 + "\xE2\x80\xA6yz\r\n", {{x254 + ".", x254 + "\xE2\x80\xA6"}, {"..yz", "yz"}}},
      // After a byte order mark, a byte that is not UTF-8 is "?" in both.
      {"\xEF\xBB\xBF"
       "bad \xE9 byte\r\n\xE2\x82\xAC 5\r\n",
       {{"bad ? byte", "bad ? byte"}, {"EUR 5", "\xE2\x82\xAC 5"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(original_lines(c.bytes), c.lines) << c.bytes;
}

TEST(TestReaderOriginals, TheTitlesOwnCharactersAndNoneForACp437File) {
  TestReader reader(FileBytes("\"L\xE2\x80\x99"
                              "Am\xC3\xA9rique \xE2\x80\x93 1528\xE2\x80\xA6\",3,3\r\n"),
                    TestReader::KeepBytes{true});
  TestItem title;
  ASSERT_TRUE(reader.read_item(title));
  EXPECT_EQ(title.text, "L'Am\x82rique - 1528...");
  EXPECT_EQ(reader.original_of(title.text_start, title.text_start + title.text.size()),
            "L\xE2\x80\x99"
            "Am\xC3\xA9rique \xE2\x80\x93 1528\xE2\x80\xA6");
  for (const char* bytes : {"Jos\x82, a CP437 file\r\n", "plain ASCII\r\n"}) {
    TestReader cp437(FileBytes(std::string(bytes)), TestReader::KeepBytes{true});
    EXPECT_FALSE(cp437.keeps_originals()) << bytes;
  }
  // Asked not to keep them, a UTF-8 file keeps none.
  TestReader unkept(FileBytes("Jos\xC3\xA9\r\n"), TestReader::KeepBytes{});
  EXPECT_EQ(unkept.encoding(), TextEncoding::kUtf8);
  EXPECT_FALSE(unkept.keeps_originals());
}

}  // namespace
}  // namespace zf
