// Printed runs end to end, through the built program: a real CUPS queue of the test's own that
// gets the same bytes as a printer file and gets the whole run once a rejecting queue or a
// stopped server is back; each page on paper before a page stop waits; runs kept in a printer
// file and as numbered PDFs; the PDF a machine without a printer gets; and the list of what a
// session wrote at its exit.
#include <gtest/gtest.h>

#include "printing/cups_printer.hpp"
#include "support/exams_support.hpp"
#include "support/headless_run.hpp"
#include "support/private_cups.hpp"
#include "support/program_process.hpp"
#include "support/small_disk.hpp"
#include "support/tmux_pane.hpp"
#include "system/errors.hpp"

namespace zf::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPrinterNotReady = "PRINTER device not ready. Not on or out of paper";
constexpr const char* kPrinted = "Your exam(s) has been printed.";
constexpr const char* kStopped = "Printing stopped: your exam(s) were not all printed.";
constexpr const char* kGivesUp = "ESC gives up the run";
constexpr const char* kNoAnswer = "The print server did not answer within 5 seconds.";
constexpr const char* kQuit = "0Y{ENTER}";
// From the main menu into the test mode.
std::string from_menu(const std::string& choice) {
  return into_test(choice).substr(kPastTitle.size());
}
// Up to the printer check of a printed run of two forms with their keys; the check's ENTER
// sends the run, the last ENTER ends its closing message.
const std::string kToPrinterCheck = into_test("2") + "Y2{ENTER}Y";
const std::string kPrintedRun = kToPrinterCheck + "{ENTER}{ENTER}";
const std::string kPrintedAgain = from_menu("2") + "Y2{ENTER}Y{ENTER}{ENTER}";

bool have_poppler() { return std::system("command -v pdfinfo >/dev/null 2>&1") == 0; }

std::string pdf_pages(const fs::path& path) {
  std::string out;
  if (std::FILE* pipe = ::popen(("pdfinfo '" + path.string() + "' 2>/dev/null").c_str(), "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
      const std::string text = line;
      if (text.rfind("Pages:", 0) == 0) out = text.substr(text.find_last_of(' ') + 1);
    }
    ::pclose(pipe);
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

class Printing : public ::testing::Test {
 protected:
  void SetUp() override { write_bytes(tests_ / "FREN.TST", simple_test("Printing", 4)); }
  std::vector<std::string> args(const std::string& printer) const {
    std::vector<std::string> a = {"--seed",         "5", "--drive", "A=" + tests_.str(), "--drive",
                                  "B=" + out_.str()};
    if (!printer.empty()) a.insert(a.end(), {"--printer", printer});
    return a;
  }
  // The printed bytes of the run's keys to a printer file of its own.
  std::string file_run(const std::string& keys) {
    TempDir spool;
    ProgramProcess p(args("file:" + (spool / "lp").string()), no_server());
    p.send(keys + kQuit);
    EXPECT_EQ(p.finish(), 0) << p.last_screen();
    return read_bytes(spool / "lp");
  }
  Environment no_server() const { return {{"CUPS_SERVER", (out_ / "no-server").string()}}; }
  // The exit's line for a run's key manifest (on drive B:, or beside the PDF in out_).
  std::string key_listed() const { return (out_ / "FREN_KEY.CSV").string() + "\n"; }

  TempDir tests_;
  TempDir out_;
};

class CupsPrinting : public Printing {
 protected:
  void SetUp() override {
    Printing::SetUp();
    if (!PrivateCups::installed()) GTEST_SKIP() << "cupsd (cups-daemon) is not installed";
    ASSERT_TRUE(cups_.start()) << cups_.why();
  }
  PrivateCups cups_;
};

// Through the queue, named or as the server's default when no printer is named, the job holds
// exactly the bytes a printer file gets from the same seed; the closing screen names the queue,
// and the exit names the job and the key manifest on drive B:.
TEST_F(CupsPrinting, AJobHoldsTheBytesOfTheFileRunOfTheSameSeed) {
  const std::string reference = file_run(kPrintedRun);
  ASSERT_EQ(reference.substr(0, 3), "\xff\r\n");
  int job = 0;
  for (const std::string printer : {"cups:Zq", "cups", ""}) {
    SCOPED_TRACE(printer.empty() ? "no --printer" : printer);
    ProgramProcess p(args(printer), cups_.environment(), out_.str());
    p.send(kToPrinterCheck + "{ENTER}{SNAP}{ENTER}" + kQuit);
    EXPECT_EQ(p.finish(), 0);
    ASSERT_FALSE(p.screens().empty());
    EXPECT_EQ(p.screens().front().find(kPrinted), 0u);
    EXPECT_NE(p.screens().front().find("\nSent to the printer queue Zq\n"), std::string::npos)
        << p.screens().front();
    ++job;
    EXPECT_EQ(p.errors(), "CUPS job Zq-" + std::to_string(job) + "\n" + key_listed());
    const auto jobs = cups_.jobs(job);
    ASSERT_EQ(jobs.count(job), 1u);
    EXPECT_EQ(jobs.at(job), reference);
  }
  EXPECT_FALSE(fs::exists(out_ / "ZANDERFELL.pdf"));
}

// A queue that rejects jobs, or a server stopped before the run: the printer screen, which
// waits while the queue or the server is put right; ENTER, and the whole run arrives.
TEST_F(CupsPrinting, AQueueOrServerPutRightWhileTheScreenWaitsGetsTheWholeRun) {
  const std::string reference = file_run(kPrintedRun);
  struct Case {
    const char* what;
    std::function<bool()> fault;
    std::function<bool()> mend;
  };
  const Case cases[] = {
      {"the queue rejects jobs", [&] { return cups_.reject(); }, [&] { return cups_.accept(); }},
      {"the server is stopped",
       [&] {
         cups_.stop();
         return true;
       },
       [&] { return cups_.start(); }},
  };
  int job = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.fault());
    ProgramProcess p(args("cups:Zq"), cups_.environment());
    p.send(kToPrinterCheck + "{ENTER}{SNAP}");
    ASSERT_TRUE(p.wait_for(kPrinterNotReady)) << p.last_screen();
    ASSERT_TRUE(c.mend()) << cups_.why();
    p.send("{ENTER}{SNAP}");
    EXPECT_TRUE(p.wait_for(kPrinted)) << p.last_screen();
    p.send("{ENTER}" + std::string(kQuit));
    EXPECT_EQ(p.finish(), 0);
    ++job;
    const auto jobs = cups_.jobs(job);
    ASSERT_EQ(jobs.count(job), 1u) << p.errors();
    EXPECT_EQ(jobs.at(job), reference);
    EXPECT_EQ(p.errors(), "CUPS job Zq-" + std::to_string(job) + "\n" + key_listed());
  }
}

// The server is killed while a run is under way (its destination found, its job not yet
// sent): the end fails as "not ready" and keeps the run; once a server is back, the end is
// asked again and the whole run arrives as one job. In a child, so that CUPS reads its server
// from the environment afresh.
TEST_F(CupsPrinting, AServerKilledMidRunGetsTheWholeRunOnceBack) {
  const std::string bytes = "\xff\r\nkilled mid-run\r\n\f\r\n";
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(30);
    for (const auto& [name, value] : cups_.environment()) ::setenv(name.c_str(), value.c_str(), 1);
    auto printer = make_cups_printer(PrivateCups::kQueue);
    std::size_t taken = 0;
    int code = printer->begin_run() == 0 ? 0 : 1;
    if (printer->write(bytes, taken) != 0) code |= 2;
    cups_.kill_server();
    if (printer->end_run() != kErrDeviceTimeout) code |= 4;
    if (!cups_.start()) code |= 8;
    if (printer->end_run() != 0) code |= 16;
    cups_.stop();
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  cups_.reap_server();  // the child killed it, and stopped the one it started
  ASSERT_TRUE(cups_.start()) << cups_.why();
  const auto jobs = cups_.jobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs.begin()->second, bytes);
}

// A server stopped (SIGSTOP) before the run takes the connection and answers nothing: the
// printer check's ENTER waits on it a few seconds only, then the printer screen says why and
// how to give up; the server goes on, ENTER, and the whole run arrives as one job.
TEST_F(CupsPrinting, AStoppedServerIsNotReadyAfterAFewSecondsAndGetsTheRunOnceContinued) {
  const std::string reference = file_run(kPrintedRun);
  cups_.pause_server();
  ProgramProcess p(args("cups:Zq"), cups_.environment());
  p.send(kToPrinterCheck + "{ENTER}{SNAP}");
  ASSERT_TRUE(p.wait_for(kPrinterNotReady, 30)) << p.last_screen();
  EXPECT_EQ(screen_row(p.last_screen(), 3), kNoAnswer);
  EXPECT_EQ(screen_row(p.last_screen(), 4), kGivesUp);
  cups_.resume_server();
  p.send("{ENTER}{SNAP}");
  EXPECT_TRUE(p.wait_for(kPrinted)) << p.last_screen();
  p.send("{ENTER}" + std::string(kQuit));
  EXPECT_EQ(p.finish(), 0);
  const auto jobs = cups_.jobs(1);
  ASSERT_EQ(jobs.size(), 1u) << p.errors();
  EXPECT_EQ(jobs.begin()->second, reference);
  EXPECT_EQ(p.errors(), "CUPS job Zq-" + std::to_string(jobs.begin()->first) + "\n" + key_listed());
}

// No printer named and the server stopped: after the few seconds' wait on it the run becomes
// the PDF a machine without a server gets, with no printer screen on the way.
TEST_F(CupsPrinting, WithoutAPrinterAStoppedServerIsWaitedOnBrieflyAndTheRunBecomesAPdf) {
  cups_.pause_server();
  ProgramProcess p(args(""), cups_.environment(), out_.str());
  p.send(kToPrinterCheck + "{ENTER}{SNAP}{ENTER}" + kQuit);
  EXPECT_EQ(p.finish(60), 0);
  cups_.resume_server();
  ASSERT_FALSE(p.screens().empty());
  EXPECT_EQ(p.screens().front().find(kPrinted), 0u);
  EXPECT_EQ(read_bytes(out_ / "ZANDERFELL.pdf").rfind("%PDF-", 0), 0u);
  EXPECT_EQ(p.errors(), (out_ / "ZANDERFELL.pdf").string() + "\n" + key_listed());
}

// While a step waits on a stopped server the printer's wait check is asked, slice after
// slice, and the step ends the moment it says so, for a named queue and for the default. In a
// child, so that CUPS reads its server from the environment afresh.
TEST_F(CupsPrinting, TheWaitCheckEndsAWaitOnAStoppedServer) {
  cups_.pause_server();
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(30);
    for (const auto& [name, value] : cups_.environment()) ::setenv(name.c_str(), value.c_str(), 1);
    int code = 0;
    int bit = 1;
    for (const std::string queue : {PrivateCups::kQueue, ""}) {
      auto printer = make_cups_printer(queue);
      int asked = 0;
      printer->set_wait_check([&] { return ++asked == 3; });
      if (printer->begin_run() != kErrDeviceTimeout) code |= bit;
      if (asked != 3) code |= bit << 1;
      if (printer->failure_reason() != "The run was given up.") code |= bit << 2;
      bit <<= 3;
    }
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  cups_.resume_server();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// In a terminal, with the server stopped, the program waits on it after the printer check's
// ENTER; a key typed a second into that wait acts at once, well before the wait's 5 seconds
// are up: ESC gives the run up (no printer screen comes), Ctrl-C ends the program with the
// status of SIGINT.
TEST_F(CupsPrinting, InATerminalEscAndCtrlCActWhileTheServerIsWaitedOn) {
  if (!TmuxPane::installed()) GTEST_SKIP() << "tmux is not installed";
  cups_.pause_server();
  const auto to_the_wait = [&](TmuxPane& pane) {
    ASSERT_TRUE(pane.wait_for("Press the <ENTER> Key to Continue")) << pane.screen();
    const std::pair<const char*, const char*> steps[] = {
        {"Enter", "MAIN QUIZ MENU:"},
        {"T", "Select one (0-5) -->"},
        {"2", "Select the Explorer by number"},
        {"2 Enter", "Enter the Drive (& Path) [A:]"},
        {"Enter", "Be sure the Correct Test disk is in A:"},
        {"Enter", "Correct (Y/N)?"},
        {"Y", "How many versions do you wish"},
        {"2 Enter", "Do you wish the answer key"},
        {"Y", "Check Printer: (On?  Top of Page?)"},
    };
    for (const auto& [keys, next] : steps) {
      pane.keys(keys);
      ASSERT_TRUE(pane.wait_for(next)) << pane.screen();
    }
    pane.keys("Enter");
    std::this_thread::sleep_for(std::chrono::seconds(1));
  };
  {
    SCOPED_TRACE("ESC");
    TmuxPane pane(args("cups:Zq"), cups_.environment());
    to_the_wait(pane);
    pane.keys("Escape");
    EXPECT_TRUE(pane.wait_for(kStopped, 3)) << pane.screen();
    EXPECT_FALSE(pane.shows(kPrinterNotReady));
    pane.keys("Enter");
    ASSERT_TRUE(pane.wait_for("MAIN QUIZ MENU:")) << pane.screen();
    pane.keys("0");
    ASSERT_TRUE(pane.wait_for("Are you sure you want to stop?"));
    pane.keys("Y Enter");
    EXPECT_EQ(pane.status(), 0);
    EXPECT_EQ(pane.errors(), "");
  }
  {
    SCOPED_TRACE("Ctrl-C");
    TmuxPane pane(args("cups:Zq"), cups_.environment());
    to_the_wait(pane);
    pane.keys("C-c");
    EXPECT_EQ(pane.status(3), 128 + SIGINT) << pane.screen();
  }
  cups_.resume_server();
}

// With the page stop on, each page is on paper while the program waits for the next sheet.
TEST_F(Printing, EachPageIsOnPaperBeforeThePageStopWaits) {
  write_bytes(tests_ / "FREN.TST", simple_test("Sheets", 9));  // two pages a form
  const std::string to_check =
      kPastTitle + "{F10}{DOWN}{DOWN}{TAB}{ESC}{ENTER}" + from_menu("2") + "Y1{ENTER}N{ENTER}";
  // The check's ENTER is the last of to_check; then a wait before each page, and the end.
  const std::string whole = file_run(to_check + "{ENTER}{ENTER}{ENTER}");
  const auto first_page = whole.find("\f\r\n");
  ASSERT_NE(first_page, std::string::npos);
  const fs::path lp = out_ / "lp";
  ProgramProcess p(args("file:" + lp.string()), no_server());
  p.send(to_check + "{SNAP}");
  ASSERT_TRUE(p.wait_for("Press the <ENTER> Key to Continue"));
  EXPECT_EQ(read_bytes(lp), whole.substr(0, 3));  // the run's start, before page 1
  p.send("{ENTER}{SNAP}");
  ASSERT_TRUE(p.wait_for("Press the <ENTER> Key to Continue"));
  EXPECT_EQ(read_bytes(lp), whole.substr(0, first_page + 3));  // page 1 and its form feed
  p.send("{ENTER}{ENTER}" + std::string(kQuit));
  EXPECT_EQ(p.finish(), 0);
  EXPECT_EQ(read_bytes(lp), whole);
}

// A printer file or PDF on a disk that fills up (a small tmpfs): the printer screen names the
// reason and the way out; ESC gives the run up. A printer file keeps what went and the exit
// list marks it partial, with how much of the run went there; a PDF leaves nothing.
TEST_F(Printing, APrinterOnAFullDiskSaysWhyAndAGivenUpRunIsMarkedPartial) {
  SmallDisk disk(64 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << "this process may not mount a tmpfs";
  write_bytes(tests_ / "FREN.TST", simple_test("Full", 40));
  const std::string reference = file_run(kPrintedRun);
  ASSERT_GT(reference.size(), 8192u);
  const std::string keys = kToPrinterCheck + "{ENTER}{SNAP}{ESC}{SNAP}{ENTER}" + kQuit;
  // The printer screen with the reason, ESC, and the run reported as stopped.
  const auto expect_given_up = [](ProgramProcess& p) {
    EXPECT_EQ(p.finish(), 0);
    ASSERT_EQ(p.screens().size(), 3u);
    EXPECT_EQ(screen_row(p.screens()[0], 1), "No space left on device");
    EXPECT_EQ(screen_row(p.screens()[0], 2), kGivesUp);
    EXPECT_EQ(screen_row(p.screens()[1], 1), kStopped);
  };
  {
    SCOPED_TRACE("file:");
    write_bytes(disk / "filler", std::string(60 * 1024, 'f'));  // about 4 KB left
    const fs::path lp = disk / "lp";
    ProgramProcess p(args("file:" + lp.string()), no_server());
    p.send(keys);
    expect_given_up(p);
    const std::string went = read_bytes(lp);
    ASSERT_GT(went.size(), 0u);
    ASSERT_LT(went.size(), reference.size());
    EXPECT_TRUE(went == reference.substr(0, went.size()));
    EXPECT_EQ(p.errors(), lp.string() + " (partial: " + std::to_string(went.size()) + " of " +
                              std::to_string(reference.size()) + " bytes)\n");
    fs::remove(lp);
    fs::remove(disk / "filler");
  }
  {
    SCOPED_TRACE("pdf:");
    disk.fill();
    ProgramProcess p(args("pdf:" + (disk / "forms.pdf").string()), no_server());
    p.send(keys);
    expect_given_up(p);
    EXPECT_EQ(p.errors(), "");
    for (const auto& e : fs::directory_iterator(disk.path())) {
      EXPECT_EQ(e.path().filename(), ".filler");
    }
  }
}

// The exam files' drive fills up: the disk screen's line and under it the reason; ENTER, and
// the drive is asked again.
TEST_F(Printing, ADiskRunOnAFullDiskSaysWhy) {
  SmallDisk disk(64 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << "this process may not mount a tmpfs";
  write_bytes(tests_ / "FREN.TST", simple_test("Full", 40));
  disk.fill();
  ProgramProcess p({"--seed", "5", "--drive", "A=" + tests_.str(), "--drive",
                    "B=" + disk.path().string(), "--printer", "file:/dev/null"},
                   no_server());
  p.send(into_test("3") + "Y2{ENTER}N{ENTER}{SNAP}{ENTER}{SNAP}/" + kQuit);
  EXPECT_EQ(p.finish(), 0);
  ASSERT_GE(p.screens().size(), 2u);
  EXPECT_EQ(screen_row(p.screens()[0], 1),
            "  The disk or drive is not available.  Check and try again.");
  EXPECT_EQ(screen_row(p.screens()[0], 2), "No space left on device");
  EXPECT_EQ(screen_row(p.screens()[0], 3), "");
  EXPECT_NE(p.screens()[1].find("Enter drive on which you wish the test printed [B]"),
            std::string::npos);
  EXPECT_EQ(p.errors(), "");
}

// A signal ends a headless run while a printed run is under way (the page stop waits before
// page 1): the list the signal leaves marks the printer file partial, with what went there.
TEST_F(Printing, ASignalInTheMiddleOfARunListsThePrinterFileAsPartial) {
  write_bytes(tests_ / "FREN.TST", simple_test("Sheets", 9));  // two pages a form
  const fs::path lp = out_ / "lp";
  ProgramProcess p(args("file:" + lp.string()), no_server());
  p.send(kPastTitle + "{F10}{DOWN}{DOWN}{TAB}{ESC}{ENTER}" + from_menu("2") +
         "Y1{ENTER}N{ENTER}{SNAP}");
  ASSERT_TRUE(p.wait_for("Press the <ENTER> Key to Continue"));
  p.signal(SIGTERM);
  EXPECT_EQ(p.finish(), 128 + SIGTERM);
  const std::size_t went = read_bytes(lp).size();
  EXPECT_GT(went, 0u);
  EXPECT_EQ(p.errors(), lp.string() + " (partial: " + std::to_string(went) + " bytes)\n");
}

// Two programs print to one printer file. The first holds it while it waits at the page stop;
// the second waits for it, and after 5 seconds says so on the printer screen. The first ends
// its run, ENTER, and the second's run follows it whole.
TEST_F(Printing, TwoProgramsPrintingToOneFileFollowEachOtherWhole) {
  write_bytes(tests_ / "FREN.TST", simple_test("Sheets", 9));  // two pages a form
  const std::string to_check =
      kPastTitle + "{F10}{DOWN}{DOWN}{TAB}{ESC}{ENTER}" + from_menu("2") + "Y1{ENTER}N{ENTER}";
  const std::string first_run = file_run(to_check + "{ENTER}{ENTER}{ENTER}");
  const std::string second_run = file_run(kPrintedRun);
  const fs::path lp = out_ / "lp";
  ProgramProcess first(args("file:" + lp.string()), no_server());
  first.send(to_check + "{SNAP}");
  ASSERT_TRUE(first.wait_for("Press the <ENTER> Key to Continue"));  // the run holds the file
  ProgramProcess second(args("file:" + lp.string()), no_server());
  second.send(kToPrinterCheck + "{ENTER}{SNAP}");
  ASSERT_TRUE(second.wait_for(kPrinterNotReady, 30)) << second.last_screen();
  EXPECT_EQ(screen_row(second.last_screen(), 3), "Another run is printing to this file.");
  EXPECT_EQ(screen_row(second.last_screen(), 4), kGivesUp);
  first.send("{ENTER}{ENTER}{ENTER}" + std::string(kQuit));
  EXPECT_EQ(first.finish(), 0);
  second.send("{ENTER}{SNAP}");
  EXPECT_TRUE(second.wait_for(kPrinted)) << second.last_screen();
  second.send("{ENTER}" + std::string(kQuit));
  EXPECT_EQ(second.finish(), 0);
  EXPECT_TRUE(read_bytes(lp) == first_run + second_run);
  EXPECT_EQ(second.errors(), lp.string() + "\n" + key_listed());
}

// Two runs in one session and one in the next: the printer file holds all three, in order.
TEST_F(Printing, APrinterFileKeepsEveryRunInOrder) {
  const std::string two_runs = kPrintedRun + kPrintedAgain;
  const std::string one_run = into_test("2") + "Y3{ENTER}N{ENTER}{ENTER}";
  const std::string first = file_run(two_runs);
  const std::string second = file_run(one_run);
  ASSERT_EQ(std::count(first.begin(), first.end(), '\xff'), 2);
  const fs::path lp = out_ / "lp";
  for (const std::string& keys : {two_runs, one_run}) {
    ProgramProcess p(args("file:" + lp.string()), no_server());
    p.send(keys + kQuit);
    EXPECT_EQ(p.finish(), 0);
    EXPECT_EQ(p.errors(), lp.string() + "\n" + key_listed());
  }
  EXPECT_EQ(read_bytes(lp), first + second);
}

// Two runs to one PDF name: the name and the next free one, each a whole PDF of its own run.
TEST_F(Printing, EachRunToAPdfIsAPdfOfItsOwn) {
  if (!have_poppler()) GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
  ProgramProcess p(args("pdf:forms.pdf"), no_server(), out_.str());
  // One form with its key (two pages), then two forms with theirs (four pages).
  p.send(into_test("2") + "Y1{ENTER}Y{ENTER}{ENTER}" + kPrintedAgain + kQuit);
  EXPECT_EQ(p.finish(), 0);
  EXPECT_EQ(pdf_pages(out_ / "forms.pdf"), "2");
  EXPECT_EQ(pdf_pages(out_ / "forms-2.pdf"), "4");
  // Each run's key manifest beside its PDF, the second replacing the first.
  EXPECT_EQ(p.errors(), (out_ / "forms.pdf").string() + "\n" + key_listed() +
                            (out_ / "forms-2.pdf").string() + "\n");
}

// No printer named and no CUPS server: the run becomes a PDF in the current folder, and the
// exit names it; a disk run of three forms names its three exam files and their key manifest.
TEST_F(Printing, WithoutAPrinterTheRunBecomesAPdfAndTheExitNamesWhatWasWritten) {
  ProgramProcess p(args(""), no_server(), out_.str());
  p.send(kToPrinterCheck + "{ENTER}{SNAP}{ENTER}" + from_menu("3") + "Y3{ENTER}N{ENTER}{ENTER}" +
         kQuit);
  EXPECT_EQ(p.finish(), 0);
  ASSERT_FALSE(p.screens().empty());
  EXPECT_EQ(p.screens().front().find(kPrinted), 0u);
  const fs::path pdf = out_ / "ZANDERFELL.pdf";
  EXPECT_EQ(read_bytes(pdf).rfind("%PDF-", 0), 0u);
  if (have_poppler()) {
    EXPECT_EQ(pdf_pages(pdf), "4");
  }
  std::string listed = pdf.string() + "\n" + key_listed();
  for (const char v : {'A', 'B', 'C'})
    listed += (out_ / (std::string("FREN_") + v + ".EXM")).string() + "\n";
  EXPECT_EQ(p.errors(), listed);
}

}  // namespace
}  // namespace zf::test
