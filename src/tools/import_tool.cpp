#include "tools/import_tool.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>

#include "exams/reader.hpp"
#include "files/replace_file.hpp"
#include "system/descriptor.hpp"
#include "system/write_fully.hpp"
#include "text/text.hpp"
#include "tools/aiken_import.hpp"
#include "tools/gift_import.hpp"

namespace zf {

namespace {

// The test is written in pieces of about this size, as its questions are made.
constexpr std::size_t kPiece = 1 << 18;

constexpr std::string_view kNotUtf8 = "not UTF-8 (save the bank as UTF-8)";

// The last part of a category path ("$course$/top/Explorers/Spanish" gives "Spanish") that is
// no placeholder such as "$course$" and not Moodle's root "top".
std::string category_title(std::string_view category) {
  std::string_view last;
  while (!category.empty()) {
    const auto slash = category.find('/');
    const std::string_view part = blank_trimmed(category.substr(0, slash));
    category = slash == std::string_view::npos ? std::string_view() : category.substr(slash + 1);
    if (part.empty() || part == "top" || (part.front() == '$' && part.back() == '$')) continue;
    last = part;
  }
  return std::string(last);
}

void read_bank(BankFormat format, std::string_view text, BankSink& sink) {
  if (format == BankFormat::kGift) {
    read_gift(text, sink);
  } else {
    read_aiken(text, sink);
  }
}

// The test's title: the bank's first category, else the file's name.
std::string test_title(std::string_view first_category, std::string_view file_title) {
  std::string title = category_title(collapse_blanks(first_category));
  if (title.empty()) title = file_title;
  return title;
}

// A piece of the test's body as the bank is read, and where the reading stands.
struct BodyPiece {
  std::string_view bytes;
  bool last = false;  // the bank is read
  int line = 0;       // the line of the last question in it
  std::string_view first_category;
};
using KeepBody = std::function<bool(const BodyPiece&)>;

// The bank read once: every question and skip to the writer, its body handed on in pieces,
// and the first category.
class Reading : public BankSink {
 public:
  Reading(TestFileWriter& writer, const KeepBody& keep) : writer_(writer), keep_(keep) {
    body_.reserve(kPiece + 16384);
  }
  void category(std::string_view name) override {
    if (!seen_category_) first_category_ = name;
    seen_category_ = true;
  }
  void question(const BankQuestion& q) override {
    writer_.add(q, body_);
    line_ = q.line;
    if (body_.size() >= kPiece) flush(false);
  }
  void skip(BankSkip s) override { writer_.add_skip(std::move(s)); }
  bool flush(bool last) {
    if (!body_.empty() && kept_) kept_ = keep_({body_, last, line_, first_category_});
    body_.clear();
    return kept_;
  }
  const std::string& first_category() const { return first_category_; }

 private:
  TestFileWriter& writer_;
  const KeepBody& keep_;
  std::string body_;
  std::string first_category_;
  bool seen_category_ = false;
  bool kept_ = true;
  int line_ = 0;
};

// Reads the bank (UTF-8) into the writer, its body to keep; false when keep failed.
bool read_into(BankFormat format, std::string_view text, std::string_view file_title,
               TestFileWriter& writer, const KeepBody& keep, bool& any) {
  Reading reading(writer, keep);
  read_bank(format, text, reading);
  const bool kept = reading.flush(true);
  any = writer.finish(test_title(reading.first_category(), file_title));
  return kept;
}

// The body of the test while the bank is read: a file of its own without a name, in the
// temporary folder, so that the bank and the test are not held at once; in memory when no
// such file can be made there.
class Scratch {
 public:
  void open() { in_memory_ = !open_file(); }
  bool keep(std::string_view bytes) {
    if (in_memory_) {
      memory_.append(bytes);
      return true;
    }
    std::size_t taken = 0;
    const int error = write_fully(fd_.fd, bytes, taken);
    if (error != 0) why_ = std::strerror(error);
    return error == 0;
  }
  // Appends length bytes from offset to out.
  bool read(std::uint64_t offset, std::size_t length, std::string& out) {
    if (in_memory_) {
      out.append(std::string_view(memory_).substr(offset, length));
      return true;
    }
    const std::size_t start = out.size();
    out.resize(start + length);
    for (std::size_t got = 0; got < length;) {
      const ssize_t n = ::pread(fd_.fd, out.data() + start + got, length - got,
                                static_cast<off_t>(offset + got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        why_ = n < 0 ? std::strerror(errno) : "the temporary file came back short";
        return false;
      }
      got += static_cast<std::size_t>(n);
    }
    return true;
  }
  const std::string& why() const { return why_; }

 private:
  bool open_file() {
    std::error_code error;
    const std::string dir = std::filesystem::temp_directory_path(error).string();
    if (error) return false;
    fd_.fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_.fd < 0) {
      std::string name = dir + "/.zanderfell-import-XXXXXX";
      fd_.fd = ::mkostemp(name.data(), O_CLOEXEC);
      if (fd_.fd >= 0) ::unlink(name.c_str());
    }
    return fd_.fd >= 0;
  }

  Descriptor fd_;
  std::string why_;
  bool in_memory_ = false;
  std::string memory_;
};

// The file: the first line, then the runs of the body through read, handed to put in pieces;
// false when read or put failed.
bool put_file(const TestFileWriter& writer,
              const std::function<bool(std::uint64_t, std::size_t, std::string&)>& read,
              const std::function<bool(std::string_view)>& put) {
  std::string piece = writer.header();
  piece.reserve(kPiece + 16384);
  std::string converted;
  for (const TestFileWriter::Run& r : writer.runs()) {
    for (std::uint64_t done = 0; done < r.length;) {
      // A run to convert is one question, read whole; a run as it stands goes in pieces.
      const std::size_t length =
          r.convert ? r.length : static_cast<std::size_t>(std::min<std::uint64_t>(r.length - done, kPiece));
      if (r.convert) {
        converted.clear();
        if (!read(r.offset, length, converted)) return false;
        writer.append_converted(converted, piece);
      } else if (!read(r.offset + done, length, piece)) {
        return false;
      }
      done += length;
      if (piece.size() >= kPiece) {
        if (!put(piece)) return false;
        piece.clear();
      }
    }
  }
  return piece.empty() || put(piece);
}

}  // namespace

std::optional<BankFormat> bank_format_named(std::string_view name) {
  if (name == "gift") return BankFormat::kGift;
  if (name == "aiken") return BankFormat::kAiken;
  return std::nullopt;
}

WrittenTest import_bank(BankFormat format, std::string_view text, std::string_view file_title) {
  WrittenTest w;
  if (const int line = first_line_not_utf8(text); line > 0) {
    w.not_utf8_line = line;
    w.skipped.push_back({line, std::string(kNotUtf8)});
    return w;
  }
  TestFileWriter writer;
  std::string body;
  bool any = false;
  read_into(format, text, file_title, writer,
            [&](const BodyPiece& piece) {
              body.append(piece.bytes);
              return true;
            },
            any);
  if (any) {
    put_file(
        writer,
        [&](std::uint64_t offset, std::size_t length, std::string& out) {
          out.append(std::string_view(body).substr(offset, length));
          return true;
        },
        [&](std::string_view piece) {
          w.bytes.append(piece);
          return true;
        });
    w.questions = writer.questions();
    w.choices = writer.choices();
  }
  w.skipped = writer.skipped();
  return w;
}

namespace {

// Where the test's body goes as the bank is read. When the test goes to a file, the body is
// written straight into the file's temporary after room for the first line, so that it is
// written once: the first line's length is told from the first piece (the questions to come
// from the share of the bank's lines read so far), when every count the bank may come to gives
// the same length. Otherwise, and for standard output, the body waits in the scratch file.
class BodyPlace {
 public:
  BodyPlace(Scratch& scratch, ReplacementFile& target, TestFileWriter& writer,
            std::size_t bank_lines, std::string_view file_title)
      : scratch_(scratch),
        target_(target),
        writer_(writer),
        bank_lines_(bank_lines),
        file_title_(file_title) {}

  bool keep(const BodyPiece& piece) {
    if (!decided_) decide(piece);
    if (!direct_) return scratch_.keep(piece.bytes);
    // A failed write is told when the file is committed.
    if (!target_.write_at(room_ + written_, piece.bytes)) failed_ = true;
    written_ += piece.bytes.size();
    return true;
  }
  bool direct() const { return direct_; }
  bool failed() const { return failed_; }
  // The first line's room; the body stands after it.
  std::uint64_t room() const { return room_; }

 private:
  void decide(const BodyPiece& piece) {
    decided_ = true;
    if (!target_.positioned() || piece.last || piece.line <= 0) return;
    // Questions come at about the same rate through the bank; a tenth more or less either way.
    const double estimate = static_cast<double>(writer_.usable_so_far()) *
                            static_cast<double>(bank_lines_) / piece.line;
    const std::string title = test_title(piece.first_category, file_title_);
    const std::size_t fewest = writer_.header_length_guess(title, static_cast<int>(estimate * 0.9));
    const std::size_t most = writer_.header_length_guess(title, static_cast<int>(estimate * 1.1) + 1);
    if (fewest != most) return;
    room_ = fewest;
    direct_ = true;
  }

  Scratch& scratch_;
  ReplacementFile& target_;
  TestFileWriter& writer_;
  std::size_t bank_lines_;
  std::string_view file_title_;
  bool decided_ = false;
  bool direct_ = false;
  bool failed_ = false;
  std::uint64_t room_ = 0;
  std::uint64_t written_ = 0;
};

// True when the output file stands where a file can be written through a temporary: nothing,
// or a regular file (also behind a symlink).
bool replaced_through_temporary(const std::string& out_file) {
  struct stat st {};
  if (::stat(out_file.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode);
}

}  // namespace

int run_import(BankFormat format, const std::string& file, const std::string& out_file,
               std::ostream& out, std::ostream& err) {
  // A bank comes in as a test file does: through the one reader's file access.
  FileBytes text;
  const WholeFileStatus status = read_input_file(file, text);
  if (status != WholeFileStatus::kRead) {
    err << file << ": cannot read: " << input_file_reason(status) << "\n";
    return 2;
  }
  if (const int line = first_line_not_utf8(text.view()); line > 0) {
    err << file << ":" << line << ": " << kNotUtf8 << "\n";
    return 2;
  }
  Scratch scratch;
  scratch.open();
  std::string why;
  TestFileWriter writer;
  bool any = false;
  // The file's temporary is made before the bank is read, so the body can go straight into
  // it; when it cannot be made now, it is tried again (and its failure told) once the bank is
  // read, as for a device or a FIFO, which is opened only then.
  ReplacementFile target;
  const bool target_open = !out_file.empty() && replaced_through_temporary(out_file) &&
                     target.open(out_file, why);
  const ByteSurvey& seen = text.survey();
  const std::size_t bank_lines =
      seen.line_feeds + seen.carriage_returns - seen.cr_lf_pairs + 1;
  const std::string file_title = std::filesystem::path(file).stem().string();
  BodyPlace place(scratch, target, writer, bank_lines, file_title);
  const KeepBody keep = [&](const BodyPiece& piece) { return place.keep(piece); };
  if (!read_into(format, text.view(), file_title, writer, keep, any)) {
    err << "zanderfell: the temporary file of the import could not be written: " << scratch.why()
        << "\n";
    return 2;
  }
  text = FileBytes();  // the bank is read: its memory goes before the test is written
  for (const BankSkip& s : writer.skipped()) err << file << ":" << s.line << ": " << s.why << "\n";
  if (!any) {
    err << file << ": no question that a test can take; nothing is written\n";
    return 2;
  }
  // Replacing the bank by the test made from it would lose the bank.
  if (!out_file.empty() && same_file(file, out_file)) {
    err << out_file << ": cannot write: it is the question bank being imported\n";
    return 2;
  }
  if (place.direct() && !place.failed() && writer.header().size() == place.room() &&
      writer.whole_body()) {
    // The body stands in the file already, after room of just the first line's length.
    target.write_at(0, writer.header());
    if (!target.commit(why)) {
      err << out_file << ": cannot write: " << why << "\n";
      return 2;
    }
    return writer.skipped().empty() ? 0 : 1;
  }
  if (place.failed()) {
    target.commit(why);
    err << out_file << ": cannot write: " << why << "\n";
    return 2;
  }
  // The body waits in the scratch file, or in the temporary at the wrong place: the file is
  // made from it, through a temporary of its own.
  ReplacementFile again;
  ReplacementFile& output = place.direct() ? again : target;
  const bool output_open = target_open && !place.direct();
  if (!out_file.empty() && !output_open && !output.open(out_file, why)) {
    err << out_file << ": cannot write: " << why << "\n";
    return 2;
  }
  const std::function<bool(std::string_view)> put = [&](std::string_view piece) {
    if (!out_file.empty()) return output.write(piece);
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    return static_cast<bool>(out);
  };
  bool read_back = true;
  const bool written = put_file(
      writer,
      [&](std::uint64_t offset, std::size_t length, std::string& into) {
        if (!place.direct()) return read_back = scratch.read(offset, length, into);
        const std::size_t start = into.size();
        into.resize(start + length);
        const int error = target.read_at(place.room() + offset, length, into.data() + start);
        if (error != 0) why = std::strerror(error);
        return read_back = error == 0;
      },
      put);
  if (!read_back) {
    err << "zanderfell: the temporary file of the import could not be read: "
        << (place.direct() ? why : scratch.why()) << "\n";
    return 2;
  }
  if (out_file.empty()) {
    out.flush();
    // The dispatch tells why standard output failed.
    if (!written || !out) return 2;
  } else if (!output.commit(why)) {
    err << out_file << ": cannot write: " << why << "\n";
    return 2;
  }
  return writer.skipped().empty() ? 0 : 1;
}

}  // namespace zf
