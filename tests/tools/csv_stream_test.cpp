// A CSV file read a record at a time in pieces of every small size gives the records, lines and
// errors of the reader of the whole text, wherever a piece ends.
#include "tools/csv_stream.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

#include "support/exams_support.hpp"

namespace zf::test {
namespace {

struct Seen {
  std::size_t line;
  std::vector<std::string> fields;
  std::string error;
  bool operator==(const Seen&) const = default;
};

std::vector<Seen> whole_reading(const std::string& text) {
  std::vector<Seen> out;
  CsvReader reader(text);
  for (CsvRecord r; reader.next(r);) out.push_back({r.line, r.fields, r.error});
  return out;
}

std::vector<Seen> streamed(CsvStream& stream) {
  std::vector<Seen> out;
  for (CsvLine r; stream.next(r);)
    out.push_back({r.line, std::vector<std::string>(r.fields.begin(), r.fields.end()), r.error});
  return out;
}

TEST(CsvStream, PiecesOfAnySizeReadAsTheWholeText) {
  const std::string texts[] = {
      "\xEF\xBB\xBFstudent,form,answers\r\nann,A,BAC\r\n\r\n\"Doe, \"\"J\"\"\",B,\"A\r\nC\"\r\n",
      "a,b\rc,d\r\re,f\n\ng\r\n",
      "x,\"quoted\"junk,y\r\n\xEF\xBB\xBF"
      "bom,field\r\n\xEF\xBB\xBF\"q\",1\r\n",
      "\"open,\r\nnever closed\r\n",
      "a,\"b\"\"\",\"\"\"\"\r\n\"\"\r\nlast,,",
      "one\r",
      "\r\n\r\n",
      "",
      "\xEF\xBB",
  };
  TempDir dir;
  for (const std::string& text : texts) {
    const std::vector<Seen> expected = whole_reading(text);
    CsvStream memory(text);
    EXPECT_EQ(streamed(memory), expected) << text;
    write_bytes(dir / "f.csv", text);
    for (const std::size_t piece : {1, 2, 3, 4, 5, 7, 11, 4096}) {
      CsvStream stream;
      stream.set_piece_size(piece);
      std::string why;
      ASSERT_TRUE(stream.open((dir / "f.csv").string(), why)) << why;
      EXPECT_EQ(streamed(stream), expected) << piece << ": " << text;
      EXPECT_EQ(stream.failure(), "");
    }
  }
}

// Long lines of many shapes, each line end, quote and comma at every place against the widths
// the lines are looked at in (16 and 32 bytes).
TEST(CsvStream, LongLinesOfEveryShapeReadAsTheWholeText) {
  std::uint64_t state = 3;
  const auto next = [&state](std::uint64_t n) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return (state >> 33) % n;
  };
  const std::string pieces[] = {",", "\"", "\"\"", "\r", "\n", "\r\n", " ", "ab", "-"};
  std::string text;
  for (int line = 0; line < 400; ++line) {
    const std::uint64_t length = next(90);
    for (std::uint64_t i = 0; i < length; ++i)
      text += next(6) == 0 ? pieces[next(std::size(pieces))]
                           : std::string(1, static_cast<char>('a' + next(26)));
    // Most lines are sound: a quoted field closed on its line, or none.
    if (next(3) == 0) text += ",\"q, " + std::string(next(40), 'x') + "\"";
    text += next(2) ? "\r\n" : "\n";
  }
  const std::vector<Seen> expected = whole_reading(text);
  CsvStream memory(text);
  EXPECT_EQ(streamed(memory), expected);
  TempDir dir;
  write_bytes(dir / "f.csv", text);
  for (const std::size_t piece : {1, 7, 31, 33, 64, 4096}) {
    CsvStream stream;
    stream.set_piece_size(piece);
    std::string why;
    ASSERT_TRUE(stream.open((dir / "f.csv").string(), why)) << why;
    EXPECT_EQ(streamed(stream), expected) << piece;
    EXPECT_EQ(stream.total_size(), text.size());
  }
}

TEST(CsvStream, WhatCannotBeReadIsSaid) {
  TempDir dir;
  CsvStream stream;
  std::string why;
  EXPECT_FALSE(stream.open((dir / "none.csv").string(), why));
  EXPECT_EQ(why, "no such file");
  EXPECT_FALSE(stream.open(dir.path().string(), why));
  EXPECT_EQ(why, "not a regular file");

  // A record that never ends within the limit (16 MB; 64 bytes here) stops the reading at its
  // line.
  write_bytes(dir / "long.csv", "a,b\r\n\"" + std::string(200, 'x'));
  CsvStream long_row;
  long_row.set_piece_size(16);
  long_row.set_record_limit(64);
  ASSERT_TRUE(long_row.open((dir / "long.csv").string(), why));
  CsvLine record;
  EXPECT_TRUE(long_row.next(record));
  EXPECT_FALSE(long_row.next(record));
  EXPECT_EQ(long_row.failure(), "a row is longer than 16 MB");
  EXPECT_EQ(long_row.failure_line(), 2u);
}

}  // namespace
}  // namespace zf::test
