// What the program writes, run as a process of its own: standard output and tool outputs on
// a full disk's device, a closed descriptor, private device nodes, FIFOs and folders, sound
// files that fill, and signals at random points of a run, which leave no temporary behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <sstream>
#include <thread>

#include "support/exams_support.hpp"
#include "support/small_disk.hpp"

namespace zf::test {
namespace {

namespace fs = std::filesystem;

struct Ran {
  int status = -1;  // the exit status, or 128 + the signal that ended the program
  std::string errors;
};

// Runs the program with args. Standard output goes to the file out (closed when out is
// empty); with a delay, the signal is sent after that many microseconds.
Ran run_program(const std::vector<std::string>& args, const std::string& out, long delay_us = -1,
                int signal = SIGTERM) {
  const std::string errors =
      (fs::temp_directory_path() / ("zf_outputs_err_" + std::to_string(::getpid()))).string();
  const pid_t child = ::fork();
  if (child == 0) {
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(err, 2);
    ::close(1);
    if (!out.empty() && ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600) != 1) ::_exit(126);
    std::vector<std::string> argv = {ZF_PROGRAM_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    ::execv(pointers[0], pointers.data());
    ::_exit(127);
  }
  if (delay_us >= 0) {
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
    ::kill(child, signal);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  Ran r;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.errors = read_bytes(errors);
  ::unlink(errors.c_str());
  return r;
}

std::string last_line(const std::string& text) {
  const std::string trimmed = text.substr(0, text.find_last_not_of('\n') + 1);
  return trimmed.substr(trimmed.rfind('\n') == std::string::npos ? 0 : trimmed.rfind('\n') + 1);
}

std::vector<std::string> hidden_names(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name[0] == '.') out.push_back(name);
  }
  return out;
}

class Outputs : public ::testing::Test {
 protected:
  void SetUp() override {
    write_bytes(dir_ / "FREN.TST", simple_test("Outputs", 2));
    write_bytes(dir_ / "BAD.TST", "Bad,3,4\r\n\\Only one?\\\r\nx\r\n");
    write_bytes(dir_ / "bank.gift", "::Q1:: Who? {=Cartier ~Cabot ~Hudson ~Drake}\n");
    // A disk run of one form: its exam file and key manifest, and a sheet for them.
    run_headless(into_test("3") + "Y1{ENTER}N{ENTER}{ENTER}", drive_args(dir_, dir_));
    write_bytes(dir_ / "answers.csv", "student,form,answers\r\nSam,A,AB\r\n");
  }
  std::string at(const std::string& name) const { return (dir_ / name).string(); }
  // Every tool, with what it writes to standard output.
  std::vector<std::vector<std::string>> tools() const {
    return {{"--help"},
            {"--check", at("BAD.TST")},
            {"--export", "gift", at("FREN.TST")},
            {"--import", "gift", at("bank.gift")},
            {"--grade", at("FREN_KEY.CSV"), at("answers.csv")},
            {"--grade", at("FREN_KEY.CSV"), at("answers.csv"), at("out.csv")}};
  }
  TempDir dir_;
};

// A write to standard output that fails is told with its reason and ends the tool with
// status 2: on a full disk's device (a private node) and with standard output closed.
TEST_F(Outputs, AFailedWriteToStandardOutputIsTold) {
  if (!make_character_device(dir_ / "full", 1, 7)) GTEST_SKIP() << "no device nodes here";
  ASSERT_TRUE(fs::exists(dir_ / "FREN_KEY.CSV"));
  for (const auto& args : tools()) {
    SCOPED_TRACE(args[0] + " " + args.back());
    const Ran fine = run_program(args, at("stdout.txt"));
    EXPECT_LE(fine.status, 1) << fine.errors;
    EXPECT_EQ(fine.errors.find("standard output"), std::string::npos) << fine.errors;
    const Ran full = run_program(args, at("full"));
    EXPECT_EQ(full.status, 2);
    EXPECT_EQ(last_line(full.errors), "zanderfell: standard output: No space left on device");
    const Ran closed = run_program(args, "");
    EXPECT_EQ(closed.status, 2);
    EXPECT_EQ(last_line(closed.errors), "zanderfell: standard output: Bad file descriptor");
  }
  // The grades file is written all the same; standard output lost only the analysis.
  EXPECT_NE(read_bytes(dir_ / "out.csv").find("Sam,A,"), std::string::npos);
  // Headless screens that do not go out are an output error of the run, like a sound file's.
  write_bytes(dir_ / "keys", "{ENTER}{SNAP}");
  const std::vector<std::string> headless = {"--headless", "--keys", at("keys")};
  EXPECT_EQ(run_program(headless, at("stdout.txt")).status, 2);
  const Ran full = run_program(headless, at("full"));
  EXPECT_EQ(full.status, 74);
  EXPECT_EQ(full.errors, "zanderfell: standard output: No space left on device\n");
}

// OUT on a character device or a FIFO is written as it stands; a folder is refused in one
// line; the device stays a device.
TEST_F(Outputs, ToolOutputsOnDevicesFifosAndFolders) {
  if (!make_character_device(dir_ / "null", 1, 3) || !make_character_device(dir_ / "full", 1, 7))
    GTEST_SKIP() << "no device nodes here";
  fs::create_directory(dir_ / "folder");
  ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
  const std::vector<std::vector<std::string>> writers = {
      {"--import", "gift", at("bank.gift")},
      {"--export", "gift", at("FREN.TST")},
      {"--grade", at("FREN_KEY.CSV"), at("answers.csv")}};
  for (std::vector<std::string> args : writers) {
    SCOPED_TRACE(args[0]);
    args.push_back(at("null"));
    EXPECT_EQ(run_program(args, at("stdout.txt")).status, 0);
    EXPECT_TRUE(fs::is_character_file(dir_ / "null"));
    args.back() = at("full");
    Ran full = run_program(args, at("stdout.txt"));
    EXPECT_EQ(full.status, 2);
    const std::string cannot = at("full") + ": cannot write: ";
    if (full.errors.size() > cannot.size()) full.errors[cannot.size()] = 'n';  // as a tool has it
    EXPECT_EQ(full.errors, cannot + "no space left on device\n");
    args.back() = at("folder");
    const Ran folder = run_program(args, at("stdout.txt"));
    EXPECT_EQ(folder.status, 2);
    EXPECT_EQ(folder.errors, at("folder") + ": cannot write: it is a directory\n");
    EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
    // The FIFO's reader gets the whole output; the FIFO stays one.
    args.back() = at("fifo");
    std::string heard;
    std::thread reader([&] { heard = read_bytes(dir_ / "fifo"); });
    EXPECT_EQ(run_program(args, at("stdout.txt")).status, 0);
    reader.join();
    EXPECT_FALSE(heard.empty());
    EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
  }
  EXPECT_EQ(hidden_names(dir_.path()), std::vector<std::string>{});
}

// A sound file that cannot be written whole is told at the end, with status 74: a private
// full disk's device, and a small disk that fills while the title tune is written.
TEST_F(Outputs, ASoundFileThatFailsIsToldAtTheEnd) {
  SmallDisk disk(64 * 1024);
  std::vector<std::string> targets;
  if (make_character_device(dir_ / "full", 1, 7)) targets.push_back(at("full"));
  if (disk.mounted()) targets.push_back((disk / "tune.wav").string());
  if (targets.empty()) GTEST_SKIP() << "neither device nodes nor a small disk here";
  write_bytes(dir_ / "keys", "{ENTER}{ENTER}");
  for (const std::string& target : targets) {
    for (const std::string kind : {"wav:", "log:"}) {
      SCOPED_TRACE(kind + target);
      if (target == at("full") || kind == "wav:") {
        const Ran r = run_program({"--headless", "--keys", at("keys"), "--sound", kind + target},
                                  at("stdout.txt"));
        EXPECT_EQ(r.status, 74);
        EXPECT_EQ(last_line(r.errors), "zanderfell: " + target + ": No space left on device");
      }
    }
  }
  // The same run with room for its sound ends as a headless run does, and says nothing.
  const Ran fine = run_program(
      {"--headless", "--keys", at("keys"), "--sound", "wav:" + at("tune.wav")}, at("stdout.txt"));
  EXPECT_EQ(fine.status, 2);
  EXPECT_EQ(fine.errors, "");
  EXPECT_GT(fs::file_size(dir_ / "tune.wav"), 64u * 1024u);
}

// Stop signals at random points of a tool's run, several seeds: the run leaves no temporary,
// and OUT is either as it was or complete, never half of it.
TEST_F(Outputs, SignalsAtRandomPointsLeaveNoTemporaryAndNoHalfFile) {
  std::string big = "Big,20000,4\r\n";
  for (int k = 1; k <= 20000; ++k) {
    big += "\\Question number " + std::to_string(k) + "?\\\r\nright " + std::to_string(k) + "\r\n";
    for (int c = 2; c <= 4; ++c)
      big += "wrong " + std::to_string(k) + "." + std::to_string(c) + "\r\n";
  }
  write_bytes(dir_ / "BIG.TST", big);
  TempDir outs;
  struct Tool {
    std::vector<std::string> args;
    std::string whole;  // OUT of a run left alone
    long micros = 0;    // how long that run took
  };
  ASSERT_EQ(run_program({"--export", "gift", at("BIG.TST"), at("big.gift")}, at("x")).status, 0);
  std::vector<Tool> tools = {{{"--export", "gift", at("BIG.TST")}, "", 0},
                             {{"--export", "aiken", at("BIG.TST")}, "", 0},
                             {{"--import", "gift", at("big.gift")}, "", 0}};
  for (Tool& t : tools) {
    const auto start = std::chrono::steady_clock::now();
    t.args.push_back((outs / "whole").string());
    ASSERT_EQ(run_program(t.args, at("stdout.txt")).status, 0);
    t.micros = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::steady_clock::now() - start)
                                     .count());
    t.whole = read_bytes(outs / "whole");
    t.args.back() = (outs / "OUT").string();
  }
  for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    std::mt19937 random(seed);
    for (const Tool& t : tools) {
      write_bytes(outs / "OUT", "old");
      const int signal = std::array{SIGTERM, SIGINT, SIGHUP}[random() % 3];
      const long delay = static_cast<long>(random() % static_cast<unsigned>(t.micros + 1));
      SCOPED_TRACE("seed " + std::to_string(seed) + ", " + t.args[0] + " " + t.args[1] + ", " +
                   strsignal(signal) + " after " + std::to_string(delay) + " us");
      const Ran r = run_program(t.args, at("stdout.txt"), delay, signal);
      EXPECT_TRUE(r.status == 0 || r.status == 128 + signal) << r.status << r.errors;
      EXPECT_EQ(hidden_names(outs.path()), std::vector<std::string>{});
      const std::string now = read_bytes(outs / "OUT");
      EXPECT_TRUE(now == "old" || now == t.whole) << now.size() << " bytes";
    }
  }
}

// A headless run ended by a stop signal while the forms of a long test are written still
// lists on standard error the files it completed, and only those; it leaves no temporary.
TEST_F(Outputs, AHeadlessRunEndedByASignalListsWhatItWrote) {
  TempDir tests;
  write_bytes(tests / "FREN.TST", simple_test("Long", 3000));
  write_bytes(tests / "keys", into_test("3") + "Y26{ENTER}YY{ENTER}");
  const auto args_into = [&](const TempDir& out) {
    auto args = drive_args(tests, out, (tests / "printer.out").string());
    args.insert(args.end(), {"--headless", "--keys", (tests / "keys").string()});
    return args;
  };
  // The signals fall within the time a whole run takes here, so a fast machine is no
  // different from a slow one.
  long whole_us = 0;
  {
    TempDir out;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(run_program(args_into(out), (tests / "stdout.txt").string()).status, 2);
    whole_us = std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now() - start)
                   .count();
  }
  int ended_by_signal = 0;
  // A machine that gets faster after the timed run (others' load gone) can end a run before its
  // signal: then the later rounds signal within a shorter time.
  for (unsigned seed = 11; seed < 15 || (ended_by_signal == 0 && seed < 25); ++seed) {
    if (seed >= 15) whole_us = std::max(whole_us / 2, 1000L);
    TempDir out;
    std::mt19937 random(seed);
    const long delay =
        whole_us / 5 + static_cast<long>(random() % 1000) * (whole_us * 3 / 5) / 1000;
    SCOPED_TRACE("seed " + std::to_string(seed) + ", SIGTERM after " + std::to_string(delay) +
                 " of " + std::to_string(whole_us) + " us");
    const auto args = args_into(out);
    const Ran r = run_program(args, (tests / "stdout.txt").string(), delay);
    EXPECT_EQ(hidden_names(out.path()), std::vector<std::string>{});
    std::vector<std::string> listed;
    for (const std::string& name : out.names()) listed.push_back((out / name).string());
    if (r.status == 128 + SIGTERM) {
      ++ended_by_signal;
      // Listed in the order they were written: the key manifest after the last form, when the
      // signal found it written.
      std::vector<std::string> told;
      std::istringstream lines(r.errors);
      for (std::string line; std::getline(lines, line);) told.push_back(line);
      std::sort(told.begin(), told.end());
      EXPECT_EQ(told, listed) << r.errors;
    } else {
      EXPECT_EQ(r.status, 2) << "the run ended before the signal: " << r.errors;
    }
  }
  EXPECT_GT(ended_by_signal, 0);
}

}  // namespace
}  // namespace zf::test
