// The PDF printer: pages, columns and glyphs as poppler reads them back, the paper sizes, and
// the file left behind by complete, empty, failed and interrupted runs.
#include "printing/pdf_printer.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "printing/printer.hpp"
#include "system/errors.hpp"
#include "text/cp437.hpp"

namespace zf {
namespace {

namespace fs = std::filesystem;
using Page = std::vector<std::string>;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "zf_pdf_XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data())) path_ = buffer.data();
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(path_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  fs::path path_;
};

bool have_poppler() {
  return std::system(
             "command -v pdfinfo >/dev/null 2>&1 && command -v pdftotext >/dev/null 2>&1") == 0;
}

std::string command_output(const std::string& command) {
  std::string out;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One whole run straight to the back end; fails the test when a step reports an error.
void print_run(const std::string& path, PaperSize paper, const std::string& bytes) {
  auto backend = make_pdf_printer(path, paper);
  std::size_t taken = 0;
  ASSERT_EQ(backend->begin_run(), 0);
  ASSERT_EQ(backend->write(bytes, taken), 0);
  ASSERT_EQ(taken, bytes.size());
  ASSERT_EQ(backend->end_run(), 0);
}

std::string pdfinfo_field(const std::string& path, const std::string& field) {
  const std::string info = command_output("pdfinfo '" + path + "' 2>/dev/null");
  const std::regex line(field + ":\\s*([^\\n]*)");
  std::smatch m;
  return std::regex_search(info, m, line) ? m[1].str() : "";
}

std::string right_trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Without its empty first and last lines, and shifted left by the indent common to all pages,
// so the text can be compared column for column whatever the margin.
std::vector<Page> normalized(std::vector<Page> pages) {
  std::size_t indent = std::string::npos;
  for (Page& page : pages) {
    for (std::string& line : page) line = right_trimmed(line);
    while (!page.empty() && page.back().empty()) page.pop_back();
    while (!page.empty() && page.front().empty()) page.erase(page.begin());
    for (const std::string& line : page) {
      if (!line.empty()) indent = std::min(indent, line.find_first_not_of(' '));
    }
  }
  for (Page& page : pages) {
    for (std::string& line : page) {
      if (!line.empty()) line.erase(0, indent);
    }
  }
  return pages;
}

// The printer pages the bytes describe: form feeds part pages, CR LF ends lines, 255 is blank.
std::vector<Page> pages_of_bytes(const std::string& bytes) {
  std::vector<Page> pages(1, Page(1));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\f') {
      pages.emplace_back(1);
    } else if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      pages.back().emplace_back();
      ++i;
    } else if (c != '\xff') {
      append_utf8(pages.back().back(), cp437_to_unicode(static_cast<unsigned char>(c)));
    }
  }
  if (pages.back() == Page(pages.back().size())) pages.pop_back();  // after the last form feed
  return normalized(pages);
}

// The pages as pdftotext lays them out on a grid of the printer's column width.
std::vector<Page> pages_of_pdf(const std::string& path, PaperSize paper) {
  const double width = paper == PaperSize::kA4 ? 595.276 : 612.0;
  const double column = (width - 2 * 15 * 72 / 25.4) / 80;
  const std::string text = command_output("pdftotext -layout -fixed " + std::to_string(column) +
                                          " '" + path + "' - 2>/dev/null");
  std::vector<Page> pages(1, Page(1));
  for (const char c : text) {
    if (c == '\f') {
      pages.emplace_back(1);
    } else if (c == '\n') {
      pages.back().emplace_back();
    } else {
      pages.back().back() += c;
    }
  }
  pages.pop_back();  // pdftotext ends every page, the last included, with a form feed
  return normalized(pages);
}

std::string header(const std::string& title, int page) {
  std::string line = "\r\n" + title;
  line.resize(std::max<std::size_t>(line.size(), 57), ' ');
  return line + "Page " + (page < 10 ? " " : "") + std::to_string(page) + "\r\n\r\n\r\n";
}

std::string question(int number, const std::string& text, const std::vector<std::string>& choices) {
  std::string out = (number < 10 ? "  " : " ") + std::to_string(number) + ".  " + text + "\r\n";
  char letter = 'a';
  for (const std::string& choice : choices)
    out += std::string("    ") + letter++ + ") " + choice + "\r\n";
  return out + "\r\n";
}

// A printed run of three forms as the randomized test output sends it; form A has two pages.
std::string three_form_run() {
  std::string run = "\xff\r\n";
  run += header("Spanish Explorers Form A", 1);
  run += question(1, "Who sailed into San Diego Bay in 1542?", {"Cabrillo", "Coronado", "Onate"});
  run += question(2, "Who saw the Mississippi first?", {"de Soto", "Narvaez", "Pineda"});
  run += "\x0c\r\n" + header("Spanish Explorers Form A", 2);
  run += question(3, "Who founded St. Augustine?", {"Menendez", "Ponce de Leon", "Serra"});
  run += "\x0c\r\n";
  for (const char* title : {"Spanish Explorers Form B", "Spanish Explorers Form C"}) {
    run += header(title, 1);
    run += question(1, "Who founded St. Augustine?", {"Serra", "Menendez", "Ponce de Leon"});
    run += question(2, "Who saw the Mississippi first?", {"Pineda", "de Soto", "Narvaez"});
    run += "\x0c\r\n";
  }
  return run;
}

class PdfPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_poppler()) GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils) are not installed";
  }
  TempDir dir;
};

TEST_F(PdfPrinterTest, APrintedRunGivesOnePdfPagePerPrinterPageWithTheSameLines) {
  const std::string path = dir / "forms.pdf";
  const std::string run = three_form_run();
  print_run(path, PaperSize::kA4, run);
  EXPECT_EQ(pdfinfo_field(path, "Pages"), "4");
  const std::vector<Page> expected = pages_of_bytes(run);
  ASSERT_EQ(expected.size(), 4u);
  EXPECT_EQ(pages_of_pdf(path, PaperSize::kA4), expected);
  EXPECT_EQ(pages_of_pdf(path, PaperSize::kA4)[0][0],
            "Spanish Explorers Form A                               Page  1");
}

TEST_F(PdfPrinterTest, Cp437CharactersComeOutAsTheirUnicodeGlyphs) {
  const std::string path = dir / "box.pdf";
  const std::string run =
      "\xc9\xcd\xcd\xcd\xcd\xbb  \xda\xc4\xc4\xbf\r\n"
      "\xba Ni\xa4o \xba  \xb3\xb0\xb1\xb3\r\n"
      "\xc8\xcd\xcd\xcd\xcd\xbc  \xc0\xc4\xc4\xd9  \x82\x9c\xe1\xf8\r\n";
  print_run(path, PaperSize::kA4, run);
  const std::vector<Page> expected = {{"╔════╗  ┌──┐", "║ Niño ║  │░▒│", "╚════╝  └──┘  é£ß°"}};
  EXPECT_EQ(pages_of_bytes(run), expected);
  EXPECT_EQ(pages_of_pdf(path, PaperSize::kA4), expected);
}

TEST_F(PdfPrinterTest, PrinterMovesAndControlCharacters) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Page> pages;
  };
  const std::vector<Case> cases = {
      {"255 and other control characters take no room",
       "\xff"
       "ab\x07\x1b\x08\x7f"
       "cd\r\nx",
       {{"abcd", "x"}}},
      {"a lone LF moves down and keeps the column", "ab\ncd\r\nx", {{"ab", "  cd", "x"}}},
      {"a CR alone returns to column 1", "     ab\rcd", {{"cd   ab"}}},
      {"a tab moves to the next column of eight",
       "ab\tc\r\nabcdefgh\tc",
       {{"ab      c", "abcdefgh        c"}}},
      {"past column 80 the text goes on the next line",
       std::string(85, 'x'),
       {{std::string(80, 'x'), "xxxxx"}}},
      {"empty lines between lines stay", "a\r\n\r\n\r\nb", {{"a", "", "", "b"}}},
      {"form feeds in a row give a blank page",
       "a\x0c\r\nb\x0c\r\n\x0c\r\nc",
       {{"a"}, {"b"}, {}, {"c"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir / "moves.pdf";
    fs::remove(path);  // each case a file of its own: a run never replaces one
    print_run(path, PaperSize::kA4, c.bytes);
    EXPECT_EQ(pdfinfo_field(path, "Pages"), std::to_string(c.pages.size()));
    EXPECT_EQ(pages_of_pdf(path, PaperSize::kA4), normalized(c.pages));
  }
}

std::string numbered_lines(int from, int to) {
  std::string out;
  for (int n = from; n <= to; ++n) out += "line " + std::to_string(n) + "\r\n";
  return out;
}

Page numbered_page(int from, int to) {
  Page page;
  for (int n = from; n <= to; ++n) page.push_back("line " + std::to_string(n));
  return page;
}

TEST_F(PdfPrinterTest, SixtySixLinesFillAPageAndTheNextLineStartsANewOne) {
  for (const PaperSize paper : {PaperSize::kA4, PaperSize::kLetter}) {
    SCOPED_TRACE(paper == PaperSize::kA4 ? "A4" : "Letter");
    const std::string path = dir / "long.pdf";
    fs::remove(path);  // each case a file of its own: a run never replaces one
    print_run(path, paper, numbered_lines(1, 66) + "\x0c\r\n");
    EXPECT_EQ(pdfinfo_field(path, "Pages"), "1");  // the form feed after a full page adds none
    EXPECT_EQ(pages_of_pdf(path, paper), std::vector<Page>{numbered_page(1, 66)});

    fs::remove(path);
    print_run(path, paper, numbered_lines(1, 70));
    EXPECT_EQ(pdfinfo_field(path, "Pages"), "2");
    EXPECT_EQ(pages_of_pdf(path, paper),
              (std::vector<Page>{numbered_page(1, 66), numbered_page(67, 70)}));
  }
}

// The box of every word on page 1, in points: xMin, yMin, xMax, yMax.
std::vector<std::vector<double>> word_boxes(const std::string& path) {
  const std::string html = command_output("pdftotext -bbox -f 1 -l 1 '" + path + "' - 2>/dev/null");
  const std::regex word(
      "xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\"");
  std::vector<std::vector<double>> boxes;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator();
       ++it) {
    boxes.push_back(
        {std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
  }
  return boxes;
}

TEST_F(PdfPrinterTest, PaperSizesAndEightyColumnsBetweenFifteenMillimetreMargins) {
  struct Case {
    PaperSize paper;
    const char* page_size;
    double width;
    double height;
  };
  const Case cases[] = {
      {PaperSize::kA4, "595.276 x 841.89 pts (A4)", 595.276, 841.89},
      {PaperSize::kLetter, "612 x 792 pts (letter)", 612, 792},
  };
  constexpr double kMm = 72 / 25.4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page_size);
    const std::string path = dir / "size.pdf";
    fs::remove(path);  // each case a file of its own: a run never replaces one
    print_run(path, c.paper, std::string(80, 'M') + "\r\n" + numbered_lines(2, 66));
    EXPECT_EQ(pdfinfo_field(path, "Page size"), c.page_size);
    const auto boxes = word_boxes(path);
    ASSERT_EQ(boxes.size(), 1u + 2 * 65);
    EXPECT_NEAR(boxes.front()[0], 15 * kMm, 1 * kMm);
    EXPECT_NEAR(c.width - boxes.front()[2], 15 * kMm, 1 * kMm);
    EXPECT_GT(boxes.front()[1], 5 * kMm);
    EXPECT_LT(boxes.back()[3], c.height - 5 * kMm);  // line 66 stays clear of the bottom edge
  }
}

// A second run never replaces the first: it takes the next free name, and each PDF holds its
// own pages.
TEST_F(PdfPrinterTest, EachRunKeepsTheEarlierOnesAndTheCreatorIsNamed) {
  const std::string path = dir / "out.pdf";
  print_run(path, PaperSize::kA4, "one\x0c\r\n");
  print_run(path, PaperSize::kA4, "one\x0c\r\ntwo\x0c\r\n");
  print_run(path, PaperSize::kA4, "one\x0c\r\ntwo\x0c\r\nthree\x0c\r\n");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"out-2.pdf", "out-3.pdf", "out.pdf"}));
  EXPECT_EQ(pdfinfo_field(path, "Pages"), "1");
  EXPECT_EQ(pdfinfo_field(dir / "out-2.pdf", "Pages"), "2");
  EXPECT_EQ(pdfinfo_field(dir / "out-3.pdf", "Pages"), "3");
  EXPECT_EQ(pdfinfo_field(path, "Creator"), "ZANDERFELL");
}

// A pipe at the path is written straight through, and stays a pipe.
TEST_F(PdfPrinterTest, APipeAtThePathGetsThePdfThroughIt) {
  const std::string fifo = dir / "lp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string copy = dir / "copy.pdf";
  std::FILE* reader = ::popen(("cat '" + fifo + "' > '" + copy + "'").c_str(), "r");
  ASSERT_NE(reader, nullptr);
  auto backend = make_pdf_printer(fifo, PaperSize::kA4);
  int begun = kErrDeviceTimeout;
  for (int i = 0; i < 500 && begun != 0; ++i) {  // until cat has opened its end
    begun = backend->begin_run();
    if (begun != 0) ::usleep(10000);
  }
  ASSERT_EQ(begun, 0);
  std::size_t taken = 0;
  ASSERT_EQ(backend->write("through a pipe\x0c\r\n", taken), 0);
  ASSERT_EQ(backend->end_run(), 0);
  ::pclose(reader);
  EXPECT_EQ(pdfinfo_field(copy, "Pages"), "1");
  EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(PdfPrinterTest, ThePrinterServiceDrivesItOneRunAJob) {
  const std::string path = dir / "service.pdf";
  Printer printer(make_pdf_printer(path, PaperSize::kLetter));
  EXPECT_EQ(printer.text("\xff"), 0);
  EXPECT_EQ(printer.end_line(), 0);
  EXPECT_EQ(printer.text("  1."), 0);
  EXPECT_EQ(printer.tab(7), 0);
  EXPECT_EQ(printer.text(std::string(90, 'w')), 0);  // broken at 80 by the service
  EXPECT_FALSE(fs::exists(path));                    // nothing under the name until the run ends
  EXPECT_EQ(printer.end_run(), 0);
  EXPECT_EQ(pages_of_pdf(path, PaperSize::kLetter),
            normalized({{"  1.", std::string(80, 'w'), std::string(10, 'w')}}));
}

// What is left under the name: none of these need poppler.
class PdfPrinterFileTest : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(PdfPrinterFileTest, ARunThatCannotCreateItsFileIsDeviceNotReady) {
  const std::string not_a_folder = dir / "plain";
  std::ofstream(not_a_folder) << "x";
  for (const std::string& path : {dir / "missing/out.pdf", not_a_folder + "/out.pdf"}) {
    SCOPED_TRACE(path);
    auto backend = make_pdf_printer(path, PaperSize::kA4);
    EXPECT_EQ(backend->begin_run(), kErrDeviceTimeout);
    backend->abandon_run();
    EXPECT_EQ(dir.names(), std::vector<std::string>{"plain"});
  }
}

// The folder goes away before the run ends: the end fails and keeps the run; once the folder
// is back, ending again puts the whole PDF there.
TEST_F(PdfPrinterFileTest, AnEndThatFailedIsEndedAgainOnceTheFolderIsBack) {
  const std::string folder = dir / "sub";
  fs::create_directory(folder);
  auto backend = make_pdf_printer(folder + "/out.pdf", PaperSize::kA4);
  std::size_t taken = 0;
  ASSERT_EQ(backend->begin_run(), 0);
  ASSERT_EQ(backend->write("kept\x0c\r\n", taken), 0);
  fs::remove(folder);
  EXPECT_EQ(backend->end_run(), kErrDeviceTimeout);
  fs::create_directory(folder);
  EXPECT_EQ(backend->end_run(), 0);
  EXPECT_EQ(read_all(folder + "/out.pdf").rfind("%PDF-", 0), 0u);
  EXPECT_EQ(fs::directory_iterator(folder)->path().filename(), "out.pdf");
}

TEST_F(PdfPrinterFileTest, AnInterruptedRunLeavesThePreviousFileAndNoTemporary) {
  const std::string path = dir / "out.pdf";
  print_run(path, PaperSize::kA4, "first run\x0c\r\n");
  const std::string before = read_all(path);
  ASSERT_EQ(before.rfind("%PDF-", 0), 0u);
  for (const bool abandoned : {false, true}) {
    auto backend = make_pdf_printer(path, PaperSize::kA4);
    std::size_t taken = 0;
    ASSERT_EQ(backend->begin_run(), 0);
    ASSERT_EQ(backend->write("second run, never ended\x0c\r\nmore", taken), 0);
    if (abandoned) backend->abandon_run();
  }
  EXPECT_EQ(read_all(path), before);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"out.pdf"});
}

TEST_F(PdfPrinterFileTest, ARunThatPutsNothingOnPaperLeavesNoFile) {
  const std::string path = dir / "out.pdf";
  print_run(path, PaperSize::kA4, "first run\x0c\r\n");
  const std::string before = read_all(path);
  for (const std::string& bytes : {std::string(), std::string("\xff\r\n\r\n   \r\n")}) {
    auto backend = make_pdf_printer(path, PaperSize::kA4);
    std::size_t taken = 0;
    ASSERT_EQ(backend->begin_run(), 0);
    if (!bytes.empty()) {
      ASSERT_EQ(backend->write(bytes, taken), 0);
    }
    EXPECT_EQ(backend->end_run(), 0);
    EXPECT_EQ(read_all(path), before);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"out.pdf"});
  }
}

// Whatever stands at the path (a folder, a link, a link to a pipe) is left as it is, and so
// is what a link points to: the PDF takes the next free name.
TEST_F(PdfPrinterFileTest, NothingAtThePathIsEverReplaced) {
  const std::string target = dir / "target";
  std::ofstream(target) << "the link's target";
  fs::create_directory(dir / "folder.pdf");
  fs::create_symlink(target, dir / "link.pdf");
  fs::create_symlink("/proc/self/fd/1", dir / "out.pdf");
  for (const std::string name : {"folder.pdf", "link.pdf", "out.pdf"}) {
    SCOPED_TRACE(name);
    auto backend = make_pdf_printer(dir / name, PaperSize::kA4);
    std::size_t taken = 0;
    ASSERT_EQ(backend->begin_run(), 0);
    ASSERT_EQ(backend->write("text\x0c\r\n", taken), 0);
    ASSERT_EQ(backend->end_run(), 0);
    const std::string numbered = dir / (fs::path(name).stem().string() + "-2.pdf");
    EXPECT_EQ(read_all(numbered).rfind("%PDF-", 0), 0u);
  }
  EXPECT_TRUE(fs::is_directory(dir / "folder.pdf"));
  EXPECT_EQ(fs::read_symlink(dir / "link.pdf"), target);
  EXPECT_EQ(fs::read_symlink(dir / "out.pdf"), "/proc/self/fd/1");
  EXPECT_EQ(read_all(target), "the link's target");
  EXPECT_EQ(dir.names().size(), 7u);  // the three, the target, the three PDFs: no temporary
}

// A device at the path is written directly and stays a device; one that cannot take the PDF
// is an I/O error.
TEST_F(PdfPrinterFileTest, ADeviceAtThePathIsWrittenAndNeverReplaced) {
  auto backend = make_pdf_printer("/dev/full", PaperSize::kA4);
  std::size_t taken = 0;
  ASSERT_EQ(backend->begin_run(), 0);
  ASSERT_EQ(backend->write("text\x0c\r\n", taken), 0);
  EXPECT_EQ(backend->end_run(), kErrDeviceIo);
  backend->abandon_run();
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  auto null = make_pdf_printer("/dev/null", PaperSize::kA4);
  ASSERT_EQ(null->begin_run(), 0);
  ASSERT_EQ(null->write("text\x0c\r\n", taken), 0);
  EXPECT_EQ(null->end_run(), 0);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(PaperSize, NamesAndTheOrderOfTheSettings) {
  TempDir dir;
  const std::string letter_file = dir / "letter";
  std::ofstream(letter_file) << "# the system's paper\n\n  Letter \n";
  const std::string a5_file = dir / "a5";
  std::ofstream(a5_file) << "a5\n";
  const std::string missing = dir / "missing";
  struct Case {
    const char* env;
    const char* locale;
    std::string file;
    PaperSize expected;
  };
  const Case cases[] = {
      {"letter", "", missing, PaperSize::kLetter},
      {" A4 ", "", letter_file, PaperSize::kA4},         // PAPERSIZE comes first
      {"legal", "", letter_file, PaperSize::kLetter},    // a size we do not have is passed over
      {"", "C.UTF-8", letter_file, PaperSize::kLetter},  // the C locale states no paper
      {"", "POSIX", missing, PaperSize::kA4},
      {"", "xx_NOWHERE.UTF-8", letter_file, PaperSize::kLetter},  // a locale not installed
      {"", "", a5_file, PaperSize::kA4},
      {"", "", missing, PaperSize::kA4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.env) + " / " + c.locale + " / " + c.file);
    EXPECT_EQ(paper_size_from(c.env, c.locale, c.file), c.expected);
  }
  EXPECT_EQ(paper_size_named("LETTER"), PaperSize::kLetter);
  EXPECT_EQ(paper_size_named("a4"), PaperSize::kA4);
  EXPECT_EQ(paper_size_named("a44"), std::nullopt);
  EXPECT_EQ(paper_size_named(""), std::nullopt);
}

TEST(PaperSize, DefaultFollowsThePapersizeVariable) {
  const char* old = std::getenv("PAPERSIZE");
  const std::string saved = old ? old : "";
  ::setenv("PAPERSIZE", "letter", 1);
  EXPECT_EQ(default_paper_size(), PaperSize::kLetter);
  ::setenv("PAPERSIZE", "a4", 1);
  EXPECT_EQ(default_paper_size(), PaperSize::kA4);
  if (old) {
    ::setenv("PAPERSIZE", saved.c_str(), 1);
  } else {
    ::unsetenv("PAPERSIZE");
  }
}

}  // namespace
}  // namespace zf
