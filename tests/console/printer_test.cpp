// The printer's print position: the 80-column break, tabs, and one run per job.
#include <gtest/gtest.h>

#include "console/errors.hpp"
#include "console/printer.hpp"

namespace zf {
namespace {

class Recording final : public PrinterBackend {
 public:
  explicit Recording(std::string* bytes, int fail_with = 0) : bytes_(bytes), fail_(fail_with) {}
  int begin_run() override {
    ++runs;
    return fail_;
  }
  int write(std::string_view b) override {
    bytes_->append(b);
    return 0;
  }
  int end_run() override { return 0; }
  int runs = 0;

 private:
  std::string* bytes_;
  int fail_;
};

TEST(Printer, BreaksTextThatDoesNotFitTheLine) {
  std::string out;
  Printer p(std::make_unique<Recording>(&out));
  p.text(std::string(70, 'a'));
  p.text(std::string(20, 'b'));  // does not fit behind the 70: a new line first
  EXPECT_EQ(out, std::string(70, 'a') + "\r\n" + std::string(20, 'b'));
  out.clear();
  p.end_line();
  p.text(std::string(170, 'c'));  // longer than a line: broken every 80
  EXPECT_EQ(out, "\r\n" + std::string(80, 'c') + "\r\n" + std::string(80, 'c') + "\r\n" +
                     std::string(10, 'c'));
  EXPECT_EQ(p.column(), 11);
}

TEST(Printer, TabMovesByBlanksAndEndsTheLineWhenPast) {
  std::string out;
  Printer p(std::make_unique<Recording>(&out));
  p.text("  1.");
  p.tab(7);
  p.text("x");
  p.tab(3);
  p.text("y");
  p.tab(136);  // modulo the line width of 80: column 56
  EXPECT_EQ(out, "  1.  x\r\n  y" + std::string(52, ' '));
  EXPECT_EQ(p.column(), 56);
}

TEST(Printer, AFailedRunReportsOnceAndDropsTheRest) {
  std::string out;
  auto backend = std::make_unique<Recording>(&out, kErrDeviceTimeout);
  Recording* r = backend.get();
  Printer p(std::move(backend));
  EXPECT_EQ(p.text("\xff"), kErrDeviceTimeout);
  EXPECT_EQ(p.end_line(), 0);
  EXPECT_EQ(p.text("more"), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(p.end_run(), 0);
  p.text("again");  // a new run tries the printer again
  EXPECT_EQ(r->runs, 2);
}

}  // namespace
}  // namespace zf
