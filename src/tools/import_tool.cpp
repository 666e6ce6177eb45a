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
// The bank is read in pieces of about this size, each read while the last is in the cache.
constexpr std::size_t kBankPiece = 1 << 18;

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

using KeepBody = std::function<bool(std::string_view)>;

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
    if (body_.size() >= kPiece) flush();
  }
  void skip(BankSkip s) override { writer_.add_skip(std::move(s)); }
  bool flush() {
    if (!body_.empty() && kept_) kept_ = keep_(body_);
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
};

// Reads the bank (UTF-8) into the writer, its body to keep; false when keep failed.
bool read_into(BankFormat format, std::string_view text, std::string_view file_title,
               TestFileWriter& writer, const KeepBody& keep, bool& any) {
  Reading reading(writer, keep);
  read_bank(format, text, reading);
  const bool kept = reading.flush();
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
            [&](std::string_view piece) {
              body.append(piece);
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
// written once: the first line's length is told once a piece of the bank is read (the
// questions to come from the share of the bank read so far), when every count the bank may
// come to gives the same length. Otherwise, and for standard output, the body waits in the
// scratch file. Until then it waits here.
class BodyPlace {
 public:
  BodyPlace(Scratch& scratch, ReplacementFile& target, TestFileWriter& writer)
      : scratch_(scratch), target_(target), writer_(writer) {}

  bool keep(std::string_view bytes) {
    if (!decided_) {
      waiting_.append(bytes);
      return true;
    }
    return put(bytes);
  }
  // A piece of the bank is read, up to read of its size bytes.
  bool piece_read(std::uint64_t read, std::uint64_t size, std::string_view title) {
    if (decided_ || waiting_.empty()) return true;
    decide(read, size, title);
    return put_waiting();
  }
  // The bank is read.
  bool end() {
    decided_ = true;
    return put_waiting();
  }
  bool direct() const { return direct_; }
  bool failed() const { return failed_; }
  // Every write to the scratch file went.
  bool scratch_kept() const { return scratch_kept_; }
  // The first line's room; the body stands after it.
  std::uint64_t room() const { return room_; }

 private:
  void decide(std::uint64_t read, std::uint64_t size, std::string_view title) {
    decided_ = true;
    if (!target_.positioned() || read == 0) return;
    // Questions come at about the same rate through the bank; a tenth more or less either way.
    const double estimate = static_cast<double>(writer_.usable_so_far()) *
                            static_cast<double>(size) / static_cast<double>(read);
    const std::size_t fewest = writer_.header_length_guess(title, static_cast<int>(estimate * 0.9));
    const std::size_t most = writer_.header_length_guess(title, static_cast<int>(estimate * 1.1) + 1);
    if (fewest != most) return;
    room_ = fewest;
    direct_ = true;
  }
  bool put_waiting() {
    const bool put_well = waiting_.empty() || put(waiting_);
    waiting_ = std::string();
    return put_well;
  }
  bool put(std::string_view bytes) {
    if (!direct_) return scratch_kept_ = scratch_.keep(bytes) && scratch_kept_;
    // A failed write is told when the file is committed.
    if (!target_.write_at(room_ + written_, bytes)) failed_ = true;
    written_ += bytes.size();
    return true;
  }

  Scratch& scratch_;
  ReplacementFile& target_;
  TestFileWriter& writer_;
  std::string waiting_;
  bool decided_ = false;
  bool direct_ = false;
  bool failed_ = false;
  bool scratch_kept_ = true;
  std::uint64_t room_ = 0;
  std::uint64_t written_ = 0;
};

// The bank read in pieces that end at a line feed, each checked for UTF-8 while it is in the
// cache and handed to the format's reader; the line of the first byte that is not UTF-8, or 0.
// Failures of the read come back in status.
int read_bank_file(InputFile& bank, BankFormat format, Reading& reading, BodyPlace& place,
                   std::string_view file_title, WholeFileStatus& status) {
  const std::unique_ptr<BankPieceReader> reader =
      format == BankFormat::kGift ? gift_piece_reader(reading) : aiken_piece_reader(reading);
  // A longer line than the room makes it grow; one byte more for the check's look past a CR.
  std::vector<char> room(kBankPiece + 1);
  std::size_t held = 0;
  std::uint64_t read = 0;
  for (bool end = false; !end;) {
    if (held + 1 == room.size()) room.resize(room.size() * 2);
    const std::ptrdiff_t n = bank.read(room.data() + held, room.size() - 1 - held);
    if (n < 0) {
      status = WholeFileStatus::kReadFailed;
      return 0;
    }
    end = n == 0;
    held += static_cast<std::size_t>(n);
    // Up to the last line feed, or all at the end.
    std::size_t cut = held;
    if (!end) {
      const void* feed = ::memrchr(room.data(), '\n', held);
      if (feed == nullptr) continue;
      cut = static_cast<std::size_t>(static_cast<const char*>(feed) - room.data()) + 1;
    }
    room[held] = '\0';
    const std::string_view piece(room.data(), cut);
    const int line = reader->next_line();
    if (const int bad = first_line_not_utf8(piece); bad > 0) return line + bad - 1;
    reader->piece(piece);
    read += cut;
    place.piece_read(read, bank.size(), test_title(reading.first_category(), file_title));
    std::memmove(room.data(), room.data() + cut, held - cut);
    held -= cut;
  }
  status = bank.finish();
  reader->end();
  return 0;
}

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
  // A bank comes in as a test file does, with the checks of the one reader's file access, but
  // a piece at a time.
  InputFile bank;
  if (const WholeFileStatus status = bank.open(file); status != WholeFileStatus::kRead) {
    err << file << ": cannot read: " << input_file_reason(status) << "\n";
    return 2;
  }
  Scratch scratch;
  scratch.open();
  std::string why;
  TestFileWriter writer;
  // The file's temporary is made before the bank is read, so the body can go straight into
  // it; when it cannot be made now, it is tried again (and its failure told) once the bank is
  // read, as for a device or a FIFO, which is opened only then.
  ReplacementFile target;
  const bool target_open = !out_file.empty() && replaced_through_temporary(out_file) &&
                           target.open(out_file, why);
  const std::string file_title = std::filesystem::path(file).stem().string();
  BodyPlace place(scratch, target, writer);
  const KeepBody keep = [&](std::string_view piece) { return place.keep(piece); };
  Reading reading(writer, keep);
  WholeFileStatus status = WholeFileStatus::kRead;
  if (const int line = read_bank_file(bank, format, reading, place, file_title, status); line > 0) {
    err << file << ":" << line << ": " << kNotUtf8 << "\n";
    return 2;
  }
  if (status != WholeFileStatus::kRead) {
    err << file << ": cannot read: " << input_file_reason(status) << "\n";
    return 2;
  }
  reading.flush();
  place.end();
  if (!place.scratch_kept()) {
    err << "zanderfell: the temporary file of the import could not be written: " << scratch.why()
        << "\n";
    return 2;
  }
  const bool any = writer.finish(test_title(reading.first_category(), file_title));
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
