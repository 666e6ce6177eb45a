// The CUPS back end without a destination to print on: the printer's "device not ready".
#include "printing/cups_printer.hpp"

#include <gtest/gtest.h>

#include "system/errors.hpp"

namespace zf {
namespace {

TEST(CupsPrinter, MissingDestinationIsDeviceNotReady) {
  const auto printer = make_cups_printer("NoSuchQueue_ZanderfellTest");
  EXPECT_EQ(printer->begin_run(), kErrDeviceTimeout);
  EXPECT_EQ(printer->begin_run(), kErrDeviceTimeout);  // asked again, still not there
  printer->abandon_run();
}

}  // namespace
}  // namespace zf
