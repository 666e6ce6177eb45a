// The CUPS back end without a server to print on: the printer's "device not ready", saying
// where no server answers.
#include "printing/cups_printer.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "system/errors.hpp"

namespace zf {
namespace {

TEST(CupsPrinter, MissingDestinationIsDeviceNotReady) {
  const auto printer = make_cups_printer("NoSuchQueue_ZanderfellTest");
  EXPECT_EQ(printer->begin_run(), kErrDeviceTimeout);
  const char* server = std::getenv("CUPS_SERVER");  // the test's own, where nothing listens
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(printer->failure_reason(), "No print server answers at " + std::string(server) + ".");
  EXPECT_EQ(printer->begin_run(), kErrDeviceTimeout);  // asked again, still not there
  printer->abandon_run();
}

}  // namespace
}  // namespace zf
