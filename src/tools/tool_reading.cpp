/*
 * Reads a test file into its three first items, its questions with their lines, and the lines
 * after them. Both routes drive a TestReader in one order: items, counts, questions, left-over
 * lines. read_test_text does so over the whole text and may read a copy again for the file's own
 * characters; stream_test_file goes piece by piece through one buffer, carrying a question cut by
 * a piece's end into the next. When streaming gives up, what it handed on is void and the whole
 * read has to start afresh. The shown_text functions then pick the lines the screen shows.
 */
#include "tools/tool_reading.hpp"

#include <algorithm>
#include <cstring>

namespace zf {

namespace {

void take_item(const TestReader& reader, const TestItem& item, TestFileItem& out) {
  out.read = true;
  out.line = item.line;
  out.text = item.text;
  out.source = std::string(reader.text().substr(item.start, item.source_end - item.start));
}

std::size_t line_feeds_in(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

bool stream_test_file(const std::string& path, const StreamPieces& pieces, TestFileReading& head,
                      TestFileSink& sink) {
  InputFile file;
  if (file.open(path) != WholeFileStatus::kRead || file.size() <= pieces.piece) return false;
  const std::size_t room = pieces.piece + pieces.kept;
  FileBytes buffer;
  if (!buffer.allocate(room)) return false;

  // Settled by the first piece and held against every later one: a file that starts with LF lines
  // and brings a CR in its third piece is refused there.
  enum class Ends { kUnknown, kLf, kCrLf } ends = Ends::kUnknown;
  std::size_t filled = 0;  // bytes held in buffer
  bool at_end = false;
  char last_byte = 0;
  std::uint32_t first_line = 1;  // the file's line the buffer starts on
  std::size_t feeds = 0;         // line feeds of the file before the buffer
  bool items_read = false;
  int next_question = 1;
  std::string kept;  // the end of a piece as read, before its lines were moved
  std::vector<TestLine> lines;
  for (;;) {
    buffer.regrow(room);
    while (!at_end && filled < room) {
      const std::ptrdiff_t got = file.read(buffer.data() + filled, room - filled);
      if (got < 0) return false;
      if (got == 0) at_end = true;
      if (got > 0) last_byte = buffer.data()[filled + static_cast<std::size_t>(got) - 1];
      filled += static_cast<std::size_t>(got);
    }
    if (at_end && file.finish() != WholeFileStatus::kRead) return false;
    // A piece ends after its last line feed; the rest goes on into the next one.
    std::size_t cut = filled;
    // Cutting after a line feed also keeps each CR LF pair in one piece. With "ab\ncd" in the
    // buffer the cut is 3 and "cd" waits for the next round.
    if (!at_end) {
      const void* feed = ::memrchr(buffer.data(), '\n', filled);
      if (feed == nullptr) return false;
      cut = static_cast<std::size_t>(static_cast<const char*>(feed) - buffer.data()) + 1;
    }
    const std::string_view piece(buffer.data(), cut);
    ByteSurvey survey;
    count_line_ends(piece, survey);
    if (survey.beyond_ascii || piece.find('\x1a') != std::string_view::npos) return false;
    if (ends == Ends::kUnknown) ends = survey.carriage_return ? Ends::kCrLf : Ends::kLf;
    // In a CR LF file both totals have to equal the pairs: "a\r\nb\n" has 2 line feeds but 1 pair
    // and fails.
    const bool plain = ends == Ends::kLf ? survey.carriage_returns == 0
                                         : survey.carriage_returns == survey.cr_lf_pairs &&
                                               survey.line_feeds == survey.cr_lf_pairs;
    if (!plain) return false;
    survey.taken = true;
    survey.counted = true;
    survey.last_was_cr = false;
    const std::size_t kept_from = cut > pieces.kept ? cut - pieces.kept : 0;
    kept.assign(buffer.data() + kept_from, cut - kept_from);
    buffer.shrink(cut);
    buffer.survey() = survey;
    TestReader reader(std::move(buffer), true);
    const std::uint32_t before = first_line - 1;
    const auto take = [&lines, before](TestLine line) {
      line.line += before;
      lines.push_back(line);
    };
    // Where the part of the piece to read again in the next one starts: a question it cuts.
    std::size_t again = cut;
    // Splits found in a cut question turn up again when it is read again, so only those from
    // before its start are kept; npos keeps all.
    std::size_t splits = std::string::npos;  // of the reader's splits, those to keep
    // Done in the first round alone, so all three items have to end within the first piece. Their
    // line numbers need no shift, as before is still 0.
    if (!items_read) {
      TestItem items[3];
      TestFileItem* const outs[3] = {&head.title, &head.question_item, &head.choice_item};
      for (int k = 0; k < 3; ++k) {
        if (!reader.read_item(items[k])) return false;
        take_item(reader, items[k], *outs[k]);
      }
      head.encoding = reader.encoding();
      head.lf_lines = reader.lf_lines();
      head.counts = counts_of(items[1], items[2]);
      head.counts_taken = head.counts.taken();
      if (!head.counts_taken) return false;
      if (items[2].ended_at_comma) {
        head.counts_line_goes_on = items[2].line;
        head.counts_line_rest = reader.rest_of_line();
      }
      items_read = true;
    }
    const auto questions = static_cast<int>(head.counts.questions);
    const auto choices = static_cast<int>(head.counts.choices);
    for (; next_question <= questions && !head.ends_early; ++next_question) {
      const std::size_t start = reader.position();
      const std::size_t splits_before = reader.facts().split_lines.size();
      lines.clear();
      const bool whole = read_question_lines(reader, choices, take);
      // Here the piece has ended, not the file: the lines gathered are dropped and the question is
      // read from its start in the next round. At the file's end the same result means the file
      // ends early, and what there is of the question is handed on as incomplete.
      if (!whole && !at_end) {
        again = start;
        splits = splits_before;
        break;
      }
      TestFileQuestion question;
      question.number = next_question;
      question.end = static_cast<std::uint32_t>(lines.size());
      question.complete = whole;
      head.ends_early = !whole;
      if (!lines.empty()) {
        question.first_line = static_cast<int>(lines.front().line);
        sink.question(question, lines, reader.text().data());
        head.questions.assign(1, question);
      }
    }
    // True in every later round as well, so once the questions are done each piece is read to its
    // end here.
    if (next_question > questions && !head.ends_early) {
      TestLine line;
      while (reader.next_line(line)) {
        line.line += before;
        sink.left_over(line, reader.view(line));
      }
    }
    const auto& split_lines = reader.facts().split_lines;
    for (std::size_t k = 0; k < std::min(splits, split_lines.size()); ++k) {
      SplitLine split = split_lines[k];
      split.line += static_cast<int>(before);
      head.facts.split_lines.push_back(split);
    }
    if (at_end) {
      // "a\nb\n" and "a\nb" both have 2 lines: 1 + 2 - 1 and 1 + 1 - 0.
      head.facts.last_line =
          static_cast<int>(1 + feeds + survey.line_feeds) - (last_byte == '\n' ? 1 : 0);
      return true;
    }
    // A question read again from its start must not start within a line cut at 255 characters,
    // nor before what was kept of the piece as read; and each piece must move reading on.
    if (again == 0 || again < kept_from) return false;
    const std::string_view carried = std::string_view(kept).substr(again - kept_from);
    // Question 1 may start in mid-line, after the comma of the choice count. Any other start needs
    // a line feed just before it, and that byte has to be among those kept.
    const bool line_start =
        next_question == 1 || (again > kept_from && kept[again - kept_from - 1] == '\n');
    if (again < cut && !line_start) return false;
    // Line feeds in the carried part will be counted again: of 500 with 12 carried, 488 are added,
    // and first_line goes from 1 to 489, where the carried part starts.
    const std::size_t read_feeds = survey.line_feeds - line_feeds_in(carried);
    first_line += static_cast<std::uint32_t>(read_feeds);
    feeds += read_feeds;
    buffer = reader.release_text();
    // Back to the old size, as the bytes after cut are still needed: they move down behind the
    // carried part, and the two ranges may overlap, hence memmove. The carried part comes from
    // kept, since reading may have moved lines in the buffer. With cut 270000 of 278528 bytes and
    // 3000 carried, 11528 are held for the next round.
    buffer.regrow(filled);
    std::memmove(buffer.data() + carried.size(), buffer.data() + cut, filled - cut);
    std::memcpy(buffer.data(), carried.data(), carried.size());
    filled = carried.size() + (filled - cut);
  }
}

// Reads the bytes again, keeping them, for where each question line's own characters stand;
// the lines come as the first read took them (the same rules), so that body[k] and
// originals[k] are one line. Nothing is kept if the two reads ever differ.
void keep_originals(FileBytes bytes, TestFileReading& r) {
  TestReader reader(std::move(bytes), TestReader::KeepBytes{true});
  if (!reader.keeps_originals()) return;
  TestItem items[3];
  for (TestItem& item : items) {
    if (!reader.read_item(item)) return;
  }
  std::vector<OriginalLine> originals;
  originals.reserve(r.left_over);
  bool same = true;
  const auto take = [&](const TestLine& line) {
    const std::size_t k = originals.size();
    // k is tested before body[k] is touched, as this read might bring more lines than the first. A
    // difference once found stays.
    same = same && k < r.left_over && r.body[k].text_line == line.text_line;
    originals.push_back(reader.original(line));
  };
  // The question the file ended in comes up short here too, so only a complete one that does so
  // stops the work.
  for (const TestFileQuestion& q : r.questions) {
    if (!read_question_lines(reader, static_cast<int>(r.counts.choices), take) && q.complete)
      return;
  }
  if (!same || originals.size() != r.left_over) return;
  r.original_title =
      reader.original_of(items[0].text_start, items[0].text_start + items[0].text.size());
  r.own = reader.release_original_text();
  r.own_bytes = reader.release_kept().bytes;
  r.originals = std::move(originals);
}

TestFileReading read_test_text(FileBytes bytes, bool originals) {
  TestFileReading r;
  // A copy for the second read, only of a file that may be UTF-8.
  FileBytes copy;
  // A survey not taken proves nothing, so such a file may be UTF-8; one that found nothing beyond
  // ASCII saves the copy. The copy has to be made before the reader takes the bytes.
  const bool maybe_utf8 = originals && !(bytes.survey().taken && !bytes.survey().beyond_ascii);
  if (maybe_utf8) copy = bytes;
  TestReader reader(std::move(bytes), true);
  r.encoding = reader.encoding();
  r.lf_lines = reader.lf_lines();
  TestItem items[3];
  TestFileItem* const outs[3] = {&r.title, &r.question_item, &r.choice_item};
  for (int k = 0; k < 3; ++k) {
    if (!reader.read_item(items[k])) {
      r.ends_early = true;
      r.facts = reader.facts();
      r.text = reader.release_text();
      return r;
    }
    take_item(reader, items[k], *outs[k]);
  }
  r.counts = counts_of(items[1], items[2]);
  r.counts_taken = r.counts.taken();
  if (items[2].ended_at_comma) {
    r.counts_line_goes_on = items[2].line;
    r.counts_line_rest = reader.rest_of_line();
  }
  if (r.counts_taken) {
    // One entry a line, as many as the read counted (a line over 255 characters takes more);
    // one a question the counts promise.
    r.body.reserve(reader.line_ends() + 1);
    const auto questions = static_cast<int>(r.counts.questions);
    r.questions.reserve(static_cast<std::size_t>(questions));
    const auto take = [&r](const TestLine& line) { r.body.push_back(line); };
    for (int q = 1; q <= questions && !r.ends_early; ++q) {
      TestFileQuestion question;
      question.number = q;
      // first and end bound a half-open run: if question 1 takes 6 lines it is [0, 6) and question
      // 2 starts at 6. A question without lines is left out, so questions may hold fewer than the
      // counts promise.
      question.first = static_cast<std::uint32_t>(r.body.size());
      r.ends_early = !read_question_lines(reader, static_cast<int>(r.counts.choices), take);
      question.end = static_cast<std::uint32_t>(r.body.size());
      question.complete = !r.ends_early;
      if (question.end > question.first) {
        question.first_line = static_cast<int>(r.body[question.first].line);
        r.questions.push_back(question);
      }
    }
    r.left_over = r.body.size();
    TestLine line;
    while (!r.ends_early && reader.next_line(line)) r.body.push_back(line);
  }
  r.facts = reader.facts();
  // Lines hold offsets, not pointers, so they stay good in the text handed over.
  r.text = reader.release_text();
  if (maybe_utf8 && r.encoding != TextEncoding::kCp437 && r.counts_taken && r.left_over > 0)
    keep_originals(std::move(copy), r);
  return r;
}

std::optional<TestFileReading> read_test_file(const std::string& path, std::string& reason,
                                              bool originals) {
  FileBytes bytes;
  const WholeFileStatus status = read_input_file(path, bytes);
  if (status != WholeFileStatus::kRead) {
    reason = input_file_reason(status);
    return std::nullopt;
  }
  return read_test_text(std::move(bytes), originals);
}

void shown_text(const TestFileReading& r, const TestFileQuestion& q,
                std::vector<std::string_view>& shown) {
  shown_text(r.lines(q), r.text.data(), shown);
}

// Only for a reading where keeps_originals() holds, as original() indexes that list without a
// check.
void shown_original_text(const TestFileReading& r, const TestFileQuestion& q,
                         std::vector<std::string_view>& shown) {
  shown.clear();
  for (std::uint32_t k = q.first; k < q.end; ++k) {
    if (!r.body[k].text_line) continue;
    const std::string_view text = r.original(k);
    // No byte of a multi-byte UTF-8 character equals a backslash, so a search by bytes cannot cut
    // a character in two.
    const auto at = text.find('\\');
    if (at != std::string_view::npos) {
      shown.push_back(text.substr(0, at));
      break;
    }
    shown.push_back(text);
  }
}

void shown_text(std::span<const TestLine> lines, const char* text_of,
                std::vector<std::string_view>& shown) {
  shown.clear();
  for (const TestLine& line : lines) {
    if (!line.text_line) continue;
    const std::string_view text(text_of + line.start, line.length);
    const auto at = text.find('\\');
    // A line that starts with the backslash still adds an empty view; the lines after it are not
    // looked at.
    if (at != std::string_view::npos) {
      shown.push_back(text.substr(0, at));
      break;
    }
    shown.push_back(text);
  }
}

}  // namespace zf
