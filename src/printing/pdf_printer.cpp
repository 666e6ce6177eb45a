#include "printing/pdf_printer.hpp"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "files/temporary_files.hpp"
#include "printing/cairo_calls.hpp"
#include "printing/pdf_pages.hpp"
#include "printing/print_target.hpp"
#include "system/descriptor.hpp"
#include "system/errors.hpp"

namespace zf {

namespace {

std::string lower_trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::optional<PaperSize> paper_of_locale(std::string_view name) {
#ifdef __GLIBC__
  if (name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.")) return std::nullopt;
  const locale_t loc = ::newlocale(LC_PAPER_MASK, std::string(name).c_str(), locale_t{});
  if (loc == locale_t{}) return std::nullopt;
  // glibc hands these numbers out as the bits of the returned pointer.
  auto number = [loc](nl_item item) {
    const char* bits = ::nl_langinfo_l(item, loc);
    unsigned int word = 0;
    std::memcpy(&word, &bits, sizeof word);
    return word;
  };
  const unsigned int width = number(_NL_PAPER_WIDTH);
  const unsigned int height = number(_NL_PAPER_HEIGHT);
  ::freelocale(loc);
  if (width == 216 && height == 279) return PaperSize::kLetter;
  if (width == 210 && height == 297) return PaperSize::kA4;
#else
  (void)name;
#endif
  return std::nullopt;
}

std::optional<PaperSize> paper_of_file(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const std::string entry = lower_trimmed(line.substr(0, line.find('#')));
    if (!entry.empty()) return paper_size_named(entry);
  }
  return std::nullopt;
}

constexpr double kA4Width = 595.2756;  // points
constexpr double kA4Height = 841.8898;
constexpr double kLetterWidth = 612;
constexpr double kLetterHeight = 792;
constexpr int kMostNames = 10000;

// The name of the n-th PDF of a run at base: "forms.pdf", then "forms-2.pdf", "forms-3.pdf".
std::string numbered_name(const std::string& base, int n) {
  if (n == 1) return base;
  const std::filesystem::path p(base);
  return p.stem().string() + "-" + std::to_string(n) + p.extension().string();
}

// Moves the temporary to the first free name; never replaces anything. Returns the name, or
// empty with errno set.
std::string put_in_place(int dir_fd, const std::string& temp, const std::string& base) {
  for (int n = 1; n <= kMostNames; ++n) {
    const std::string name = numbered_name(base, n);
    if (::renameat2(dir_fd, temp.c_str(), dir_fd, name.c_str(), RENAME_NOREPLACE) == 0) return name;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) return {};
    // A file system without renames that refuse to replace: a hard link refuses just as well.
    if (::linkat(dir_fd, temp.c_str(), dir_fd, name.c_str(), 0) == 0) {
      ::unlinkat(dir_fd, temp.c_str(), 0);
      return name;
    }
    if (errno != EEXIST) return {};
  }
  errno = EEXIST;
  return {};
}

// Keeps the run's bytes and sets them as one PDF when the run ends. A device or a pipe at the
// path gets the PDF written straight to it; anywhere else the PDF goes to a temporary that is
// renamed to the first free name, so no file is ever replaced and no half PDF ever stands under
// a name. A failed end leaves the run as it stood, to be ended again.
class PdfPrinter final : public PrinterBackend {
 public:
  PrintedTo printed_to() const override {
    if (recorded().empty()) return {};
    return {PrintedTo::Kind::kPdf, recorded()};
  }
  PdfPrinter(std::string path, PaperSize paper) : path_(std::move(path)) {
    if (paper == PaperSize::kLetter) {
      page_width_ = kLetterWidth;
      page_height_ = kLetterHeight;
    }
    const std::filesystem::path target(path_);
    folder_ = target.has_parent_path() ? target.parent_path().string() : ".";
    base_ = target.filename().string();
  }
  PdfPrinter(const PdfPrinter&) = delete;
  PdfPrinter& operator=(const PdfPrinter&) = delete;
  ~PdfPrinter() override { abandon_run(); }

  int begin_run() override {
    abandon_run();
    if (!cairo_) cairo_ = load_cairo_calls();
    if (!cairo_) return fail(kErrDeviceTimeout, "The PDF library (libcairo) cannot be loaded.");
    struct stat st {};
    direct_ = ::lstat(path_.c_str(), &st) == 0 &&
              (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode));
    if (direct_) {
      fd_ = open_print_target(path_, false);
      return fd_ < 0 ? fail(kErrDeviceTimeout, std::strerror(errno)) : 0;
    }
    if (base_.empty() || base_ == "." || base_ == "..") {
      return fail(kErrDeviceTimeout, "The PDF printer needs a file name.");
    }
    if (::access(folder_.c_str(), W_OK | X_OK) != 0) {
      return fail(kErrDeviceTimeout, std::strerror(errno));
    }
    return 0;
  }

  int write(std::string_view bytes, std::size_t& taken) override {
    bytes_.append(bytes);
    taken = bytes.size();
    return 0;
  }

  int end_run() override {
    const int err = direct_ ? send_to_device() : put_in_folder();
    if (!err) abandon_run();
    return err;
  }

  void abandon_run() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    bytes_.clear();
    pdf_.clear();
    rendered_ = false;
    sent_ = 0;
  }

 private:
  int send_to_device() {
    if (!rendered_) {
      // A render that failed part way may have left bytes: a new one starts afresh.
      pdf_.clear();
      const int pages = render_pdf(*cairo_, bytes_, page_width_, page_height_,
                                   [this](const unsigned char* data, unsigned int length) {
                                     pdf_.append(reinterpret_cast<const char*>(data), length);
                                     return true;
                                   });
      if (pages < 0) return fail(kErrDeviceIo, "The PDF could not be made.");
      if (pages == 0) pdf_.clear();  // nothing on paper: nothing to send
      rendered_ = true;
    }
    if (pdf_.empty()) return 0;
    if (fd_ < 0) fd_ = open_print_target(path_, false);
    if (fd_ < 0) return fail(kErrDeviceTimeout, std::strerror(errno));
    std::size_t taken = 0;
    const int err = write_print_bytes(fd_, std::string_view(pdf_).substr(sent_), taken,
                                      [this] { return wait_ended(); });
    int why = errno;
    sent_ += taken;
    const bool closed = ::close(fd_) == 0;
    if (!err) why = errno;
    fd_ = -1;
    if (err == kErrDeviceTimeout) {
      return fail(err, took_nothing_reason());
    }
    if (err || !closed) return fail(kErrDeviceIo, std::strerror(why));
    record(shown(path_));
    return 0;
  }

  int put_in_folder() {
    const Descriptor dir{::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd < 0) return fail(kErrDeviceTimeout, std::strerror(errno));
    std::string temp;
    const int fd = create_temporary(dir.fd, base_, temp);
    if (fd < 0) return fail(kErrDeviceTimeout, std::strerror(errno));
    bool written = true;
    int why = 0;  // the errno of the first step that failed
    const int pages =
        render_pdf(*cairo_, bytes_, page_width_, page_height_,
                   [&](const unsigned char* data, unsigned int length) {
                     std::size_t taken = 0;
                     written = write_print_bytes(fd, {reinterpret_cast<const char*>(data), length},
                                                 taken) == 0;
                     if (!written) why = errno;
                     return written;
                   });
    const bool synced = pages > 0 && written && ::fsync(fd) == 0;
    if (pages > 0 && written && !synced) why = errno;
    const bool closed = ::close(fd) == 0;
    if (!closed && why == 0) why = errno;
    std::string name;
    if (synced && closed) {
      name = put_in_place(dir.fd, temp, base_);
      if (name.empty()) why = errno;
    }
    if (name.empty()) ::unlinkat(dir.fd, temp.c_str(), 0);
    forget_temporary(dir.fd, temp);
    if (pages == 0) return 0;  // a run that puts nothing on paper leaves no file
    if (name.empty()) {
      return fail(kErrDeviceIo, why ? std::strerror(why) : "The PDF could not be made.");
    }
    record(shown(std::filesystem::path(folder_) / name));
    return 0;
  }

  // A path as the list of files written shows it: whole.
  static std::string shown(const std::filesystem::path& path) {
    std::error_code ec;
    const std::filesystem::path whole = std::filesystem::absolute(path, ec);
    return (ec ? path : whole).lexically_normal().string();
  }

  std::optional<CairoCalls> cairo_;  // loaded by the first run
  std::string path_;
  std::string folder_;
  std::string base_;
  double page_width_ = kA4Width;
  double page_height_ = kA4Height;
  bool direct_ = false;  // a device or a pipe at the path
  int fd_ = -1;          // the device, while a run to it is open
  std::string bytes_;    // the printer bytes of the run
  std::string pdf_;      // for a device: the PDF, of which sent_ bytes have gone out
  bool rendered_ = false;
  std::size_t sent_ = 0;
};

}  // namespace

std::optional<PaperSize> paper_size_named(std::string_view name) {
  const std::string n = lower_trimmed(name);
  if (n == "a4") return PaperSize::kA4;
  if (n == "letter") return PaperSize::kLetter;
  return std::nullopt;
}

PaperSize paper_size_from(std::string_view papersize_env, std::string_view paper_locale,
                          const std::string& papersize_file) {
  if (const auto p = paper_size_named(papersize_env)) return *p;
  if (const auto p = paper_of_locale(paper_locale)) return *p;
  if (const auto p = paper_of_file(papersize_file)) return *p;
  return PaperSize::kA4;
}

PaperSize default_paper_size() {
  auto env = [](const char* name) -> std::string_view {
    const char* value = std::getenv(name);
    return value ? value : "";
  };
  std::string_view locale = env("LC_ALL");
  if (locale.empty()) locale = env("LC_PAPER");
  if (locale.empty()) locale = env("LANG");
  return paper_size_from(env("PAPERSIZE"), locale, "/etc/papersize");
}

std::unique_ptr<PrinterBackend> make_pdf_printer(const std::string& path, PaperSize paper) {
  return std::make_unique<PdfPrinter>(path, paper);
}

}  // namespace zf
