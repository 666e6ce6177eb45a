// Drives and files that fail under the program: an exam drive that fills up, is read-only or
// goes away between versions; a printer that cannot be reached; a test file that disappears
// or turns unreadable between the menu and the load. Every exam file written before the fault
// stays as it was, byte for byte, and no half file or temporary is left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <optional>

#include "app/app.hpp"
#include "app/main_menu.hpp"
#include "support/exams_support.hpp"

namespace zf::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDiskScreen = "  The disk or drive is not available.  Check and try again.";
constexpr const char* kDriveQuestion =
    "         Enter drive on which you wish the test printed [B]";
constexpr const char* kQuit = "0Y{ENTER}";
// A hang shows as the test process ending on SIGALRM instead of waiting forever.
constexpr unsigned kWatchdogSeconds = 120;
constexpr unsigned kChildWatchdogSeconds = 30;

std::string form_name(char letter) { return std::string("FREN_") + letter + ".EXM"; }

bool shows(const std::string& screen, const std::string& text) {
  return screen.find(text) != std::string::npos;
}

// A small tmpfs of its own as a drive; skipped where mounting is not permitted.
class TmpfsDrive {
 public:
  explicit TmpfsDrive(const std::string& size) {
    const std::string options = "size=" + size;
    if (::mount("tmpfs", dir_.str().c_str(), "tmpfs", 0, options.c_str()) == 0) {
      mounted_ = true;
    } else {
      why_not_ = std::strerror(errno);
    }
  }
  ~TmpfsDrive() {
    if (mounted_) ::umount2(dir_.str().c_str(), MNT_DETACH);
  }
  TmpfsDrive(const TmpfsDrive&) = delete;
  TmpfsDrive& operator=(const TmpfsDrive&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why_not() const { return why_not_; }
  bool remount_read_only() {
    return ::mount("tmpfs", dir_.str().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  bool mounted_ = false;
  std::string why_not_;
};

// Every entry of the folder with its bytes.
std::map<std::string, std::string> contents(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(folder))
    out[e.path().filename().string()] = read_bytes(e.path());
  return out;
}

std::vector<std::string> names(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& [name, bytes] : contents(folder)) out.push_back(name);
  return out;
}

// The forms of a run without faults: the same seed and keys give the same bytes, form by
// form, up to the first fault.
std::map<std::string, std::string> reference_forms(const TempDir& tests, int versions) {
  TempDir out;
  run_headless(into_test("3") + "Y" + std::to_string(versions) + "{ENTER}" +
                   (versions > 10 ? "Y" : "") + "Y{ENTER}{ENTER}" + kQuit,
               drive_args(tests, out));
  auto forms = contents(out.path());
  forms.erase("printer.out");
  forms.erase("FREN_KEY.CSV");
  return forms;
}

// The last line of a complete form with a key is the key line of its last question.
bool complete_form(const std::string& bytes, int questions) {
  const auto lines = split_crlf(bytes);
  const std::string last = " " + std::to_string(questions) + " ";
  return !lines.empty() && lines.back().rfind(last, 0) == 0;
}

// Types each step's keys once the program waits on a screen that shows the step's text,
// after doing the step's action. Waiting on any other screen ends the run (status 2).
// Long work (the " Writing #" lines) calls the work hook, which may change the world too.
class StepFrontEnd final : public FrontEnd {
 public:
  struct Step {
    std::string shows;
    std::string keys;
    std::function<void()> action = nullptr;
  };
  StepFrontEnd(std::vector<Step> steps, std::function<void()> work)
      : steps_(std::move(steps)), work_(std::move(work)) {}

  void present(const Screen&) override {}
  std::string wait_key(const Screen& screen) override {
    const std::string text = HeadlessFrontEnd::screen_text(screen);
    if (screens_.empty() || screens_.back() != text) screens_.push_back(text);
    for (;;) {
      if (keys_ && keys_->keys_left()) return keys_->wait_key(screen);
      if (next_ >= steps_.size() || !shows(text, steps_[next_].shows)) {
        stuck_ = text;
        throw ProgramExit{2};
      }
      Step& step = steps_[next_++];
      if (step.action) step.action();
      std::string error;
      keys_ = HeadlessFrontEnd::from_script(step.keys, sink_, error);
    }
  }
  std::string poll_key(const Screen&) override { return {}; }
  void discard_pending_keys() override {}
  void bell() override {}
  void present_if_due(const Screen&) override {
    if (work_) work_();
  }
  bool virtual_time() const override { return true; }

  // Each screen the program waited on, as printed screens are.
  const std::vector<std::string>& screens() const { return screens_; }
  // The screen on which no step matched, if any.
  const std::string& stuck() const { return stuck_; }

 private:
  std::vector<Step> steps_;
  std::function<void()> work_;
  std::size_t next_ = 0;
  std::optional<HeadlessFrontEnd> keys_;
  std::ostringstream sink_;
  std::vector<std::string> screens_;
  std::string stuck_;
};

// The whole program on the step front end, closed down as the program closes itself down.
int run_steps(StepFrontEnd& fe, DriveMap drives, const std::string& printer = "/dev/null") {
  ConsoleSetup setup;
  setup.front_end = &fe;
  setup.drives = std::move(drives);
  setup.printer = make_file_printer(printer);
  setup.seed = 1;
  return run_console_program(std::move(setup), false);
}

using Steps = std::vector<StepFrontEnd::Step>;

// From the title screen to the test menu choice, group 2 on drive A:.
Steps into_test_steps(const std::string& choice, std::function<void()> before_load = nullptr) {
  return {{"Press the <ENTER> Key to Continue", "{ENTER}"},
          {"MAIN QUIZ MENU:", "T"},
          {"TEST MENU - ZANDERFELL", choice},
          {"Select the Explorer by number (1 - 4)", "2{ENTER}"},
          {"Enter the Drive (& Path) [A:]", "{ENTER}"},
          {"Be sure the Correct Test disk is in A:", "{ENTER}", std::move(before_load)}};
}

Steps& then(Steps& steps, Steps more) {
  steps.insert(steps.end(), more.begin(), more.end());
  return steps;
}

Steps quit_steps() {
  return {{"MAIN QUIZ MENU:", "0"}, {"Are you sure you want to stop?", "Y{ENTER}"}};
}

class Faults : public ::testing::Test {
 protected:
  void SetUp() override {
    alarm(kWatchdogSeconds);
    write_bytes(tests_ / "FREN.TST", simple_test("Faults", kQuestions));
  }
  void TearDown() override { alarm(0); }

  DriveMap drives(const fs::path& b, const fs::path& c) const {
    DriveMap map;
    map.map('A', tests_.path());
    map.map('B', b);
    map.map('C', c);
    return map;
  }
  std::vector<std::string> args(const fs::path& b, const fs::path& c) const {
    auto a = drive_args(tests_, out_);
    a.insert(a.end(), {"--drive", "B=" + b.string(), "--drive", "C=" + c.string()});
    return a;
  }

  // About 12 KB a form with its key.
  static constexpr int kQuestions = 120;
  TempDir tests_;
  TempDir out_;
  TempDir other_;
};

// A drive that fills up part way through 26 forms: the forms written before stay byte for
// byte, the form that did not fit leaves nothing (the older file of its name stays), and the
// drive question comes back for the same form, which then goes to another drive.
TEST_F(Faults, FullDriveKeepsEarlierFormsAndAsksForTheDriveAgain) {
  TmpfsDrive full("128k");
  if (!full.mounted()) {
    GTEST_SKIP() << "a tmpfs cannot be mounted here (" << full.why_not()
                 << "); this case needs root";
  }
  std::map<std::string, std::string> old;
  for (char v = 'A'; v <= 'Z'; ++v) {
    old[form_name(v)] = std::string("an older form ") + v + "\r\n";
    write_bytes(full.dir() / form_name(v), old[form_name(v)]);
  }
  const auto reference = reference_forms(tests_, 26);
  ASSERT_EQ(reference.size(), 26u);

  const auto r =
      run_headless(into_test("3") + "Y26{ENTER}YY{ENTER}{SNAP}{ENTER}{SNAP}C{SNAP}{ENTER}" + kQuit,
                   args(full.dir().path(), other_.path()));

  EXPECT_EQ(r.status, 0) << r.last();
  ASSERT_GE(r.screens.size(), 3u);
  EXPECT_EQ(screen_row(r.screens[0], 1), kDiskScreen);
  EXPECT_EQ(screen_row(r.screens[1], 7), kDriveQuestion);
  EXPECT_TRUE(shows(r.output, "\nYour exam(s) has been printed.\n")) << r.output;

  const auto on_full = contents(full.dir().path());
  EXPECT_EQ(on_full.size(), 26u);  // the 26 names and nothing else: no temporary
  char first_lost = 'Z' + 1;
  for (char v = 'A'; v <= 'Z' && first_lost > 'Z'; ++v) {
    if (on_full.at(form_name(v)) != reference.at(form_name(v))) first_lost = v;
  }
  ASSERT_GT(first_lost, 'A') << "not even form A fitted: the drive is too small for the case";
  ASSERT_LE(first_lost, 'Z') << "every form fitted: the drive is too large for the case";
  for (char v = first_lost; v <= 'Z'; ++v)
    EXPECT_EQ(on_full.at(form_name(v)), old.at(form_name(v))) << form_name(v);

  // The forms that did not fit, and the key manifest, which is written after the last form.
  const auto on_other = contents(other_.path());
  EXPECT_EQ(on_other.size(), static_cast<std::size_t>('Z' - first_lost + 2));
  EXPECT_TRUE(on_other.count("FREN_KEY.CSV"));
  for (char v = first_lost; v <= 'Z'; ++v) {
    ASSERT_TRUE(on_other.count(form_name(v))) << form_name(v);
    EXPECT_TRUE(complete_form(on_other.at(form_name(v)), kQuestions)) << form_name(v);
  }
}

// A read-only drive fails at the first form, as often as it is chosen; its files stay as they
// were, and the forms then written elsewhere are those of a run without the fault.
TEST_F(Faults, ReadOnlyDriveChangesNothingAndIsAskedAgain) {
  TmpfsDrive locked("64k");
  if (!locked.mounted()) {
    GTEST_SKIP() << "a tmpfs cannot be mounted here (" << locked.why_not()
                 << "); this case needs root";
  }
  write_bytes(locked.dir() / form_name('A'), "an older form A\r\n");
  write_bytes(locked.dir() / form_name('C'), "an older form C\r\n");
  const auto before = contents(locked.dir().path());
  ASSERT_TRUE(locked.remount_read_only()) << std::strerror(errno);
  const auto reference = reference_forms(tests_, 3);

  const auto r = run_headless(into_test("3") + "Y3{ENTER}Y{ENTER}{SNAP}{ENTER}{SNAP}B{SNAP}" +
                                  "{ENTER}{SNAP}C{SNAP}{ENTER}" + kQuit,
                              args(locked.dir().path(), other_.path()));

  EXPECT_EQ(r.status, 0) << r.last();
  ASSERT_GE(r.screens.size(), 4u);
  for (int i : {0, 2}) EXPECT_EQ(screen_row(r.screens[i], 1), kDiskScreen) << i;
  for (int i : {1, 3}) EXPECT_EQ(screen_row(r.screens[i], 7), kDriveQuestion) << i;
  EXPECT_TRUE(shows(r.output, "\nYour exam(s) has been printed.\n")) << r.output;
  EXPECT_EQ(contents(locked.dir().path()), before);
  auto on_other = contents(other_.path());
  EXPECT_EQ(on_other.erase("FREN_KEY.CSV"), 1u);  // the key manifest goes with the forms
  EXPECT_EQ(on_other, reference);
}

// The drive goes away while form B is written: removed, moved away, or moved away with an
// empty folder put in its place (another disk).
enum class DriveGone { kRemoved, kMovedAway, kReplaced };

const char* what(DriveGone how) {
  switch (how) {
    case DriveGone::kRemoved:
      return "removed";
    case DriveGone::kMovedAway:
      return "moved away";
    case DriveGone::kReplaced:
      return "moved away, an empty folder in its place";
  }
  return "";
}

struct DriveGoneRun {
  int status = 0;
  bool pulled = false;
  std::vector<std::string> screens;
  std::string stuck;
  std::vector<std::string> left_in_b;     // what the folder at B's path holds afterwards
  std::vector<std::string> left_in_gone;  // what the moved-away folder holds
  std::string form_a_in_gone;
  std::map<std::string, std::string> on_c;
};

DriveGoneRun run_with_drive_gone(const fs::path& tests, DriveGone how) {
  TempDir root;
  TempDir other;
  const fs::path b = root / "b";
  const fs::path gone = root / "gone";
  fs::create_directory(b);
  DriveGoneRun run;
  auto pull_drive = [&] {
    if (run.pulled || !fs::exists(b / form_name('A'))) return;
    run.pulled = true;
    if (how == DriveGone::kRemoved) {
      fs::remove_all(b);
    } else {
      fs::rename(b, gone);
    }
    if (how == DriveGone::kReplaced) fs::create_directory(b);
  };
  Steps steps = into_test_steps("3");
  then(steps, {{"Correct (Y/N)?", "Y"},
               {"How many versions do you wish", "3{ENTER}"},
               {"Do you wish the answer key", "Y"},
               {"Enter drive on which you wish the test printed [B]", "{ENTER}"},
               {kDiskScreen, "{ENTER}"},
               {"Enter drive on which you wish the test printed [B]", "C"},
               {"Your exam(s) has been printed.", "{ENTER}"}});
  then(steps, quit_steps());
  StepFrontEnd fe(std::move(steps), pull_drive);
  DriveMap map;
  map.map('A', tests);
  map.map('B', b);
  map.map('C', other.path());
  run.status = run_steps(fe, std::move(map));
  run.screens = fe.screens();
  run.stuck = fe.stuck();
  if (fs::exists(b)) run.left_in_b = names(b);
  if (fs::exists(gone)) {
    run.left_in_gone = names(gone);
    run.form_a_in_gone = read_bytes(gone / form_name('A'));
  }
  run.on_c = contents(other.path());
  return run;
}

// Form A stays as written wherever the folder went, nothing of form B is left at B's path,
// and the drive question comes back for form B, which then goes to another drive.
TEST_F(Faults, DriveGoneBetweenVersionsLosesNoFinishedForm) {
  const auto reference = reference_forms(tests_, 3);
  for (DriveGone how : {DriveGone::kRemoved, DriveGone::kMovedAway, DriveGone::kReplaced}) {
    SCOPED_TRACE(what(how));
    const auto r = run_with_drive_gone(tests_.path(), how);
    EXPECT_EQ(r.status, 0) << "the run stopped on\n" << r.stuck;
    ASSERT_TRUE(r.pulled);
    const auto disk = std::find_if(r.screens.begin(), r.screens.end(), [](const std::string& s) {
      return screen_row(s, 1) == kDiskScreen;
    });
    ASSERT_NE(disk, r.screens.end());
    ASSERT_NE(disk + 1, r.screens.end());
    EXPECT_EQ(screen_row(*(disk + 1), 7), kDriveQuestion);
    if (how != DriveGone::kRemoved) {
      EXPECT_EQ(r.form_a_in_gone, reference.at(form_name('A')));
    }
    EXPECT_TRUE(r.left_in_b.empty());
    EXPECT_EQ(r.on_c.size(), 3u);
    EXPECT_TRUE(r.on_c.count("FREN_KEY.CSV"));
    for (char v : {'B', 'C'}) {
      ASSERT_TRUE(r.on_c.count(form_name(v))) << form_name(v);
      EXPECT_TRUE(complete_form(r.on_c.at(form_name(v)), kQuestions)) << form_name(v);
    }
  }
}

// The folder that was moved away holds form A and nothing else: the temporary of form B is
// removed through the folder's own handle.
TEST_F(Faults, DriveMovedAwayKeepsNoTemporary) {
  for (DriveGone how : {DriveGone::kMovedAway, DriveGone::kReplaced}) {
    SCOPED_TRACE(what(how));
    const auto r = run_with_drive_gone(tests_.path(), how);
    ASSERT_TRUE(r.pulled);
    EXPECT_EQ(r.left_in_gone, std::vector<std::string>{form_name('A')});
  }
}

// Runs the program in a child process with extra environment, so that a library that reads
// its settings once (CUPS) sees them fresh; returns what run_headless returned there.
HeadlessRun run_headless_in_child(const std::string& keys, const std::vector<std::string>& args,
                                  const std::vector<std::pair<std::string, std::string>>& env,
                                  std::function<void()> prepare = nullptr) {
  TempDir spool;
  const fs::path output = spool / "output";
  const pid_t child = fork();
  if (child == 0) {
    alarm(kChildWatchdogSeconds);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    if (prepare) prepare();
    const HeadlessRun r = run_headless(keys, args);
    rlimit no_limit{};
    getrlimit(RLIMIT_FSIZE, &no_limit);
    no_limit.rlim_cur = no_limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &no_limit);
    write_bytes(output, std::to_string(r.status) + "\n" + r.output);
    _exit(0);
  }
  HeadlessRun r;
  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  if (!WIFEXITED(wait_status)) {
    ADD_FAILURE() << "the program died or hung in the child (wait status " << wait_status << ")";
    r.status = -1;
    return r;
  }
  const std::string bytes = read_bytes(output);
  const auto newline = bytes.find('\n');
  r.status = std::stoi(bytes.substr(0, newline));
  r.output = bytes.substr(newline + 1);
  r.screens = screens_of(r.output);
  return r;
}

// A {SNAP} before every key of the script, so every screen that waits is printed.
std::string snap_each(const std::string& keys) {
  std::string out;
  for (std::size_t i = 0; i < keys.size();) {
    const std::size_t n = keys[i] == '{' ? keys.find('}', i) - i + 1 : 1;
    out += "{SNAP}" + keys.substr(i, n);
    i += n;
  }
  return out;
}

constexpr const char* kPrinterNotReady = "PRINTER device not ready. Not on or out of paper";
constexpr const char* kPrinted = "Your exam(s) has been printed.";
constexpr const char* kStopped = "Printing stopped: your exam(s) were not all printed.";

// No printer at the end of the printer setting: the printer screen, again after ENTER while
// the printer stays down, until ESC gives up the run; then "Printing stopped" instead of the
// printed message and a normal end, for three randomized forms with page stop (no page waits
// once the run is given up) and for the test in file order.
TEST_F(Faults, UnreachablePrinterComesBackUntilTheRunIsGivenUp) {
  write_bytes(tests_ / "FREN.TST", simple_test("Printer", 2));
  // A pipe that nobody reads, as a spooler that is not running leaves it.
  const fs::path fifo = tests_ / "lp";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string printer;
    std::vector<std::pair<std::string, std::string>> env;
  };
  const std::string no_server = "CUPS_SERVER=" + (tests_ / "no-server.sock").string();
  const Case cases[] = {
      {"file:/nonexistent/dir/x", {}},
      {"file:" + fifo.string(), {}},
      {"pdf:/nonexistent/dir/x.pdf", {}},
      {"cups", {{"CUPS_SERVER", (tests_ / "no-server.sock").string()}}},
      {"cups:NoSuchQueue", {{"CUPS_SERVER", (tests_ / "no-server.sock").string()}}},
  };
  // Page stop on through the options screen; the printer check, the printer screen twice,
  // ESC, the closing message.
  const std::string randomized = kPastTitle + "{F10}{DOWN}{DOWN}{TAB}{ESC}{ENTER}" +
                                 "T22{ENTER}{ENTER}{ENTER}Y3{ENTER}Y{ENTER}" +
                                 "{ENTER}{ESC}{ENTER}" + kQuit;
  const std::string file_order =
      kPastTitle + "T42{ENTER}{ENTER}{ENTER}Y{ENTER}{ENTER}/{ENTER}" + kQuit;
  for (const Case& k : cases) {
    for (const std::string& keys : {randomized, file_order}) {
      SCOPED_TRACE(k.printer + (k.env.empty() ? "" : " with no CUPS server") +
                   (keys == file_order ? ", file order" : ", randomized"));
      auto a = drive_args(tests_, out_);
      a.back() = k.printer;
      const auto r = run_headless_in_child(snap_each(keys), a, k.env);
      EXPECT_EQ(r.status, 0) << r.output;
      std::vector<std::size_t> printer_screens;
      for (std::size_t i = 0; i < r.screens.size(); ++i) {
        if (screen_row(r.screens[i], 1) == kPrinterNotReady &&
            screen_row(r.screens[i], 2) == "CHECK IT OUT.")
          printer_screens.push_back(i);
      }
      ASSERT_EQ(printer_screens.size(), 2u);
      EXPECT_EQ(printer_screens[1], printer_screens[0] + 1);
      ASSERT_LT(printer_screens[1] + 1, r.screens.size());
      EXPECT_EQ(screen_row(r.screens[printer_screens[1] + 1], 1), kStopped);
      EXPECT_FALSE(shows(r.output, kPrinted));
      EXPECT_EQ(screen_text(r.screens[printer_screens[1] + 2], 4, 15, 15), "MAIN QUIZ MENU:");
    }
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
}

// Steps from the test menu choice 2 (one form with its key) to the end of the printed run.
Steps printed_run_steps(Steps between) {
  Steps steps = into_test_steps("2");
  then(steps, {{"Correct (Y/N)?", "Y"},
               {"How many versions do you wish", "{ENTER}"},
               {"Do you wish the answer key", "Y"},
               {"Check Printer: (On?  Top of Page?)", "{ENTER}"}});
  then(steps, std::move(between));
  then(steps, {{kPrinted, "{ENTER}"}});
  then(steps, quit_steps());
  return steps;
}

// The printed bytes of the same run without faults.
std::string undisturbed_run(const fs::path& tests, const fs::path& drive) {
  TempDir spool;
  const fs::path printer = spool / "printer.out";
  StepFrontEnd fe(printed_run_steps({}), nullptr);
  DriveMap map;
  map.map('A', tests);
  map.map('B', drive);
  EXPECT_EQ(run_steps(fe, std::move(map), printer.string()), 0) << fe.stuck();
  return read_bytes(printer);
}

// The printer file's folder is missing: the printer screen; the folder made while the screen
// waits, ENTER, and the printed file is that of a run without the fault.
TEST_F(Faults, PrinterFolderMadeWhileTheScreenWaitsGetsTheWholeRun) {
  write_bytes(tests_ / "FREN.TST", simple_test("Folder", 3));
  const std::string reference = undisturbed_run(tests_.path(), out_.path());
  ASSERT_FALSE(reference.empty());
  const fs::path folder = other_ / "spool";
  StepFrontEnd fe(
      printed_run_steps({{kPrinterNotReady, "{ENTER}", [&] { fs::create_directory(folder); }}}),
      nullptr);
  const int status = run_steps(fe, drives(out_.path(), other_.path()), (folder / "lp").string());
  EXPECT_EQ(status, 0) << "the run stopped on\n" << fe.stuck();
  EXPECT_EQ(read_bytes(folder / "lp"), reference);
}

// The reader of a printer pipe comes and goes: it reads the start of the run and goes away;
// the run's end finds no reader (the printer screen without lines, then "not ready" while
// none is there); a new reader comes, ENTER, and the two readers together got the whole run,
// each byte once.
TEST_F(Faults, PrinterPipeWhoseReaderComesAndGoesLosesNoByte) {
  write_bytes(tests_ / "FREN.TST", simple_test("Pipe", 3));
  const std::string reference = undisturbed_run(tests_.path(), out_.path());
  const fs::path fifo = tests_ / "lp";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string got;
  const auto drain = [&] {
    char buffer[4096];
    ssize_t n;
    while (reader >= 0 && (n = ::read(reader, buffer, sizeof buffer)) > 0) got.append(buffer, n);
  };
  bool gone = false;
  // Once the start of the run has come through, the reader goes.
  const auto reader_goes = [&] {
    drain();
    if (gone || got.empty()) return;
    gone = true;
    ::close(reader);
    reader = -1;
  };
  StepFrontEnd fe(
      printed_run_steps({{"Press the <ENTER> Key to Continue", "{ENTER}"},
                         {kPrinterNotReady, "{ENTER}",
                          [&] { reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK); }}}),
      reader_goes);
  const int status = run_steps(fe, drives(out_.path(), other_.path()), fifo.string());
  drain();
  if (reader >= 0) ::close(reader);
  EXPECT_EQ(status, 0) << "the run stopped on\n" << fe.stuck();
  EXPECT_TRUE(gone);
  const auto& screens = fe.screens();
  // The failed write: the printer screen without lines of its own, with the reason.
  const auto broken = std::find_if(screens.begin(), screens.end(), [](const std::string& s) {
    return screen_row(s, 1) == "Broken pipe" && screen_row(s, 2) == "ESC gives up the run" &&
           screen_row(s, 24) == "                   Press the <ENTER> Key to Continue";
  });
  EXPECT_NE(broken, screens.end());
  EXPECT_EQ(got, reference);
}

// A file size limit (ulimit -f) reached while a form is written is a full disk, in a process
// that keeps the system's default for the signal that limit sends: the disk screen, the drive
// asked again, nothing left of the form, and a normal end.
TEST_F(Faults, FileSizeLimitIsAFullDisk) {
  const auto r =
      run_headless_in_child(into_test("3") + "Y2{ENTER}N{ENTER}{SNAP}{ENTER}{SNAP}/" + kQuit,
                            args(out_.path(), other_.path()), {}, [] {
                              signal(SIGXFSZ, SIG_DFL);
                              rlimit limit{};
                              getrlimit(RLIMIT_FSIZE, &limit);
                              limit.rlim_cur = 8192;
                              setrlimit(RLIMIT_FSIZE, &limit);
                            });
  EXPECT_EQ(r.status, 0) << r.output;
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_EQ(screen_row(r.screens[0], 1), kDiskScreen);
  EXPECT_EQ(screen_row(r.screens[1], 7), kDriveQuestion);
  EXPECT_TRUE(names(out_.path()).empty());
}

// Between the group screen and the load the test file goes, or turns into something that
// cannot be read: the test-file screen, then the group screen with both questions asked
// again; once the file is back the same test loads and runs. A file cut short gives the
// format screen and the group screen.
TEST_F(Faults, TestFileGoneBeforeTheLoadShowsTheTestFileScreen) {
  const fs::path file = tests_ / "FREN.TST";
  const std::string bytes = read_bytes(file);
  struct Case {
    const char* what;
    std::function<void()> fault;
    const char* screen;
  };
  const Case cases[] = {
      {"deleted", [&] { fs::remove(file); }, kTestFileScreen},
      {"replaced by a folder",
       [&] {
         fs::remove(file);
         fs::create_directory(file);
       },
       kTestFileScreen},
      {"a link to itself",
       [&] {
         fs::remove(file);
         fs::create_symlink("FREN.TST", file);
       },
       kTestFileScreen},
      {"unreadable",
       [&] {
         fs::permissions(tests_.path(), fs::perms::owner_all | fs::perms::group_read |
                                            fs::perms::group_exec | fs::perms::others_read |
                                            fs::perms::others_exec);
         fs::permissions(file, fs::perms::none);
         // Root reads anything; the load runs as nobody instead.
         if (geteuid() == 0) setfsuid(65534);
       },
       kTestFileScreen},
      {"drive folder gone", [&] { fs::remove_all(tests_.path()); }, kTestFileScreen},
      {"cut short", [&] { write_bytes(file, bytes.substr(0, bytes.size() / 2)); }, kFormatScreen},
  };
  const auto restore = [&] {
    if (geteuid() == 0) setfsuid(0);
    fs::create_directories(tests_.path());
    if (fs::is_symlink(file) || fs::is_directory(file)) fs::remove(file);
    write_bytes(file, bytes);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Steps steps = into_test_steps("1", k.fault);
    then(steps, {{k.screen, "{ENTER}", restore},
                 {"Select the Explorer by number (1 - 4)", "2{ENTER}"},
                 {"Enter the Drive (& Path) [A:]", "{ENTER}"},
                 {"Be sure the Correct Test disk is in A:", "{ENTER}"},
                 {"QUESTION:  1", "/{ENTER}"}});
    then(steps, quit_steps());
    StepFrontEnd fe(std::move(steps), nullptr);
    const int status = run_steps(fe, drives(out_.path(), other_.path()));
    restore();

    EXPECT_EQ(status, 0) << "the run stopped on\n" << fe.stuck();
    const auto& screens = fe.screens();
    const auto error = std::find_if(screens.begin(), screens.end(), [&](const std::string& s) {
      return screen_row(s, 1) == k.screen;
    });
    ASSERT_NE(error, screens.end());
    ASSERT_NE(error + 1, screens.end());
    // The group screen from scratch: the group question, no drive question yet.
    EXPECT_EQ(screen_text(*(error + 1), 15, 3, 55),
              "Select the Explorer by number (1 - 4) & press <ENTER>? ");
    EXPECT_EQ(screen_text(*(error + 1), 19, 3, 30), std::string(30, ' '));
  }
}

}  // namespace
}  // namespace zf::test
