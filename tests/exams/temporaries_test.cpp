// Temporaries of exam files: a stop or a crash of the program while a form is written leaves
// none, and a disk run sweeps away those of processes that are gone (and only those).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/exams_support.hpp"
#include "support/program_process.hpp"

namespace zf::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> temporaries(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name[0] == '.') out.push_back(name);
  }
  return out;
}

// A process id that is nobody's now.
pid_t gone_pid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(Temporaries, ADiskRunSweepsOnlyThoseOfProcessesThatAreGone) {
  TempDir tests;
  TempDir out;
  write_bytes(tests / "FREN.TST", simple_test("Sweep", 2));
  const std::string dead = std::to_string(gone_pid());
  const std::string alive = std::to_string(::getppid());
  const std::vector<std::string> kept = {
      ".FREN_B.EXM." + alive + ".3",  // its process is still there
      ".notes.txt." + dead + ".1",    // not an exam file's
      ".FREN_C.EXM." + dead,          // not of our naming
  };
  write_bytes(out / (".FREN_A.EXM." + dead + ".1"), "half a form");
  write_bytes(out / (".span_b.exm." + dead + ".12"), "half a form");
  for (const std::string& name : kept) write_bytes(out / name, "someone else's");
  const auto r =
      run_headless(into_test("3") + "Y1{ENTER}N{ENTER}{ENTER}0Y{ENTER}", drive_args(tests, out));
  EXPECT_EQ(r.status, 0);
  auto left = temporaries(out.path());
  std::sort(left.begin(), left.end());
  auto expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
  EXPECT_TRUE(fs::exists(out / "FREN_A.EXM"));
}

// A stop signal (the first one ends a headless run), or a crash, while the 26 forms of a long
// test are written: the run ends on it and no temporary is left.
TEST(Temporaries, AStopOrACrashWhileAFormIsWrittenLeavesNone) {
  TempDir tests;
  write_bytes(tests / "FREN.TST", simple_test("Long", 4000));
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGSEGV, SIGABRT}) {
    SCOPED_TRACE(strsignal(signal));
    TempDir out;
    ProgramProcess p({"--drive", "A=" + tests.str(), "--drive", "B=" + out.str()});
    p.send(into_test("3") + "Y26{ENTER}YY{ENTER}");
    bool writing = false;
    for (int i = 0; i < 3000 && !writing; ++i) {
      writing = !temporaries(out.path()).empty();
      if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(writing) << "no form was being written";
    p.signal(signal);
    EXPECT_NE(p.finish(), 0);  // ended by the signal, not by itself
    EXPECT_EQ(temporaries(out.path()), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace zf::test
