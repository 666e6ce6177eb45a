// The printer's print position (the 80-column break, tabs) and a printed run over a back end
// that fails: what it did not take is kept and sent again, or given up.
#include "printing/printer.hpp"

#include <gtest/gtest.h>

#include "system/errors.hpp"

namespace zf {
namespace {

// Records what it takes; fails the next begin_run, write or end_run when told to. A failing
// write takes at most `partly` bytes first.
class Recording final : public PrinterBackend {
 public:
  explicit Recording(std::string* bytes) : bytes_(bytes) {}
  int begin_run() override {
    ++runs;
    return fail_begin;
  }
  int write(std::string_view b, std::size_t& taken) override {
    taken = fail_write ? std::min(partly, b.size()) : b.size();
    bytes_->append(b.substr(0, taken));
    return fail_write;
  }
  int end_run() override {
    if (!fail_end) ++ended;
    return fail_end;
  }
  void abandon_run() override { ++abandoned; }
  int runs = 0;
  int ended = 0;
  int abandoned = 0;
  int fail_begin = 0;
  int fail_write = 0;
  int fail_end = 0;
  std::size_t partly = 0;

 private:
  std::string* bytes_;
};

struct Rig {
  Rig() {
    auto b = std::make_unique<Recording>(&out);
    backend = b.get();
    printer = std::make_unique<Printer>(std::move(b));
  }
  std::string out;
  Recording* backend;
  std::unique_ptr<Printer> printer;
};

TEST(Printer, BreaksTextThatDoesNotFitTheLine) {
  Rig r;
  Printer& p = *r.printer;
  p.text(std::string(70, 'a'));
  p.text(std::string(20, 'b'));  // does not fit behind the 70: a new line first
  p.flush();
  EXPECT_EQ(r.out, std::string(70, 'a') + "\r\n" + std::string(20, 'b'));
  r.out.clear();
  p.end_line();
  p.text(std::string(170, 'c'));  // longer than a line: broken every 80
  p.flush();
  EXPECT_EQ(r.out, "\r\n" + std::string(80, 'c') + "\r\n" + std::string(80, 'c') + "\r\n" +
                       std::string(10, 'c'));
  EXPECT_EQ(p.column(), 11);
}

TEST(Printer, TabMovesByBlanksAndEndsTheLineWhenPast) {
  Rig r;
  Printer& p = *r.printer;
  p.text("  1.");
  p.tab(7);
  p.text("x");
  p.tab(3);
  p.text("y");
  p.tab(136);  // modulo the line width of 80: column 56
  EXPECT_EQ(p.end_run(), 0);
  EXPECT_EQ(r.out, "  1.  x\r\n  y" + std::string(52, ' '));
}

// A printer that is not there at the start: the first output fails at once, everything after
// it is kept, and once the printer is back the run goes out whole and in order.
TEST(Printer, APrinterThatComesBackGetsTheWholeRun) {
  Rig r;
  Printer& p = *r.printer;
  r.backend->fail_begin = kErrDeviceTimeout;
  EXPECT_EQ(p.text("\xff"), kErrDeviceTimeout);
  EXPECT_EQ(p.end_line(), kErrDeviceTimeout);  // still not there: asked again, nothing lost
  EXPECT_EQ(p.resend(), kErrDeviceTimeout);
  r.backend->fail_begin = 0;
  EXPECT_EQ(p.resend(), 0);
  EXPECT_EQ(r.out, "\xff\r\n");
  EXPECT_EQ(p.text("page"), 0);
  EXPECT_EQ(p.end_run(), 0);
  EXPECT_EQ(r.out, "\xff\r\npage");
  EXPECT_FALSE(p.run_lost());
  EXPECT_EQ(r.backend->ended, 1);
}

// A write that takes part of the bytes and fails: the part taken is not sent twice, the rest
// goes out with the resend; an end that fails is ended again by the resend.
TEST(Printer, AFailedWriteOrEndIsResumedWhereItStood) {
  Rig r;
  Printer& p = *r.printer;
  EXPECT_EQ(p.text("start"), 0);
  EXPECT_EQ(p.text("0123456789"), 0);  // kept until the end of the run
  r.backend->fail_write = kErrDeviceIo;
  r.backend->partly = 4;
  EXPECT_EQ(p.end_run(), kErrDeviceIo);
  EXPECT_EQ(r.out, "start0123");
  r.backend->fail_write = 0;
  r.backend->fail_end = kErrDeviceTimeout;
  EXPECT_EQ(p.resend(), kErrDeviceTimeout);
  EXPECT_EQ(r.out, "start0123456789");
  r.backend->fail_end = 0;
  EXPECT_EQ(p.resend(), 0);
  EXPECT_EQ(r.backend->ended, 1);
  EXPECT_FALSE(p.run_lost());
  EXPECT_EQ(p.resend(), 0);  // nothing left to send
  EXPECT_EQ(r.out, "start0123456789");
}

// Giving up drops what was kept and the rest of the run, and says so until the next run, which
// starts afresh.
TEST(Printer, AGivenUpRunDropsTheRestAndIsReportedLost) {
  Rig r;
  Printer& p = *r.printer;
  r.backend->fail_begin = kErrDeviceTimeout;
  EXPECT_EQ(p.text("lost"), kErrDeviceTimeout);
  p.give_up();
  EXPECT_TRUE(p.run_lost());
  EXPECT_EQ(p.text("more"), 0);
  EXPECT_EQ(p.flush(), 0);
  EXPECT_EQ(p.end_run(), 0);
  EXPECT_TRUE(p.run_lost());
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.backend->ended, 0);
  r.backend->fail_begin = 0;
  EXPECT_EQ(p.text("next"), 0);
  EXPECT_FALSE(p.run_lost());
  EXPECT_EQ(p.end_run(), 0);
  EXPECT_EQ(r.out, "next");

  // Given up while the end failed: the run is over, the next output is a new run.
  p.text("third");
  r.backend->fail_end = kErrDeviceIo;
  EXPECT_EQ(p.end_run(), kErrDeviceIo);
  p.give_up();
  EXPECT_EQ(r.backend->abandoned, 1);
  r.backend->fail_end = 0;
  EXPECT_EQ(p.text("fourth"), 0);
  EXPECT_EQ(p.end_run(), 0);
  EXPECT_EQ(r.out, "nextthirdfourth");
}

// A run the program never ended (it was stopped) is dropped, not completed.
TEST(Printer, AbandonDropsARunInProgress) {
  Rig r;
  r.printer->text("half");
  r.printer->abandon();
  EXPECT_EQ(r.backend->abandoned, 1);
  EXPECT_EQ(r.backend->ended, 0);
  EXPECT_EQ(r.printer->end_run(), 0);
  EXPECT_EQ(r.backend->ended, 0);
}

}  // namespace
}  // namespace zf
