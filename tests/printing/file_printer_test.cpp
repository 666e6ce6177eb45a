// The printer file on a disk that fills up for real (a small tmpfs): the failed write's reason,
// the run sent again once there is room, and a run given up marked as partial in the list of
// what was written. The lock a run holds on its printer file: a second run waits for it, and
// its wait ends when the printer's wait check says so.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "files/written_list.hpp"
#include "printing/printer.hpp"
#include "support/exams_support.hpp"
#include "support/small_disk.hpp"
#include "system/errors.hpp"

namespace zf::test {
namespace {

namespace fs = std::filesystem;

// Prints a run of that many lines of 79 letters; returns its bytes.
std::string print_lines(Printer& printer, int lines) {
  std::string out;
  for (int i = 0; i < lines; ++i) {
    const std::string line(79, static_cast<char>('a' + i % 26));
    printer.text(line);
    printer.end_line();
    out += line + "\r\n";
  }
  return out;
}

struct Rig {
  explicit Rig(const std::string& path) {
    auto backend = make_file_printer(path);
    backend->report_to(&list);
    printer = std::make_unique<Printer>(std::move(backend));
  }
  WrittenList list;
  std::unique_ptr<Printer> printer;
};

// 12 KB left on the disk, a run of 17496 bytes: the end of the run fails with the reason; once
// the filler goes, resend() puts the rest after what went, and the file holds the run whole.
TEST(FilePrinter, AFullDiskGivesItsReasonAndTheRunGoesOnOnceThereIsRoom) {
  SmallDisk disk(64 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << "this process may not mount a tmpfs";
  write_bytes(disk / "filler", std::string(52 * 1024, 'f'));
  Rig r((disk / "lp").string());
  const std::string run = print_lines(*r.printer, 216);
  EXPECT_EQ(r.printer->end_run(), kErrDeviceIo);
  EXPECT_EQ(r.printer->failure_reason(), "No space left on device");
  const std::size_t went = read_bytes(disk / "lp").size();
  EXPECT_GT(went, 0u);
  EXPECT_LT(went, run.size());
  std::filesystem::remove(disk / "filler");
  EXPECT_EQ(r.printer->resend(), 0);
  EXPECT_TRUE(read_bytes(disk / "lp") == run);
  EXPECT_EQ(r.list.text(), (disk / "lp").string() + "\n");
}

// The same full disk, and the run given up: the list marks the file with what went there of
// what the run had made.
TEST(FilePrinter, ARunGivenUpOnAFullDiskIsMarkedPartial) {
  SmallDisk disk(64 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << "this process may not mount a tmpfs";
  write_bytes(disk / "filler", std::string(52 * 1024, 'f'));
  Rig r((disk / "lp").string());
  print_lines(*r.printer, 216);
  ASSERT_EQ(r.printer->end_run(), kErrDeviceIo);
  r.printer->give_up();
  EXPECT_TRUE(r.printer->run_lost());
  const std::size_t went = read_bytes(disk / "lp").size();
  EXPECT_EQ(r.list.text(),
            (disk / "lp").string() + " (partial: " + std::to_string(went) + " of 17496 bytes)\n");
  // The next run starts whole after the cut one, and the mark stays.
  std::filesystem::remove(disk / "filler");
  r.printer->text("next");
  EXPECT_EQ(r.printer->end_run(), 0);
  EXPECT_EQ(read_bytes(disk / "lp").substr(went), "next");
  EXPECT_NE(r.list.text().find("(partial: "), std::string::npos);
}

// Another run holds the printer file: the run waits for its lock and then follows it whole;
// a wait check that says stop ends the wait at once, as "not ready" with the reason.
TEST(FilePrinter, ARunWaitsForTheLockOfAnotherRun) {
  TempDir dir;
  const std::string path = (dir / "lp").string();
  write_bytes(path, "");
  const int other = ::open(path.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);

  Rig stopped(path);
  int asked = 0;
  stopped.printer->set_wait_check([&] { return ++asked >= 3; });
  EXPECT_EQ(stopped.printer->text("never"), kErrDeviceTimeout);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(stopped.printer->failure_reason(), "Another run is printing to this file.");
  stopped.printer->give_up();

  Rig waiting(path);
  std::thread other_run([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(::write(other, "first ", 6), 6);
    ::close(other);  // the other run ends: its lock goes with it
  });
  EXPECT_EQ(waiting.printer->text("second"), 0);
  other_run.join();
  EXPECT_EQ(waiting.printer->end_run(), 0);
  EXPECT_EQ(read_bytes(path), "first second");
}

// A pipe whose reader is there but reads nothing (a stopped spooler): once the pipe is full
// the run waits on it, asking the wait check, and ends when the check says so, with what went
// counted; the reader reads again, resend(), and it gets the whole run once.
TEST(FilePrinter, APipeThatTakesNoMoreIsWaitedOnAsLongAsTheCheckAllows) {
  TempDir dir;
  const fs::path fifo = dir / "lp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_GT(::fcntl(reader, F_SETPIPE_SZ, 4096), 0);  // a pipe that holds a page
  Rig r(fifo.string());
  int asked = 0;
  r.printer->set_wait_check([&] { return ++asked == 3; });
  const std::string run = print_lines(*r.printer, 400);  // 32400 bytes, sent as the run ends
  EXPECT_EQ(r.printer->end_run(), kErrDeviceTimeout);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(r.printer->failure_reason(), "The printer took no bytes for 5 seconds.");
  std::string got;
  std::thread drain([&] {
    char buffer[4096];
    while (got.size() < run.size()) {
      const ssize_t n = ::read(reader, buffer, sizeof buffer);
      if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
      if (n <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  EXPECT_EQ(r.printer->resend(), 0);
  drain.join();
  ::close(reader);
  EXPECT_TRUE(got == run);
}

}  // namespace
}  // namespace zf::test
