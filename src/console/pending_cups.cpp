/*
 * Provides a printer that is never ready: starting a run or writing reports a device timeout,
 * while ending a run succeeds.
 */
#include "console/cups_printer.hpp"
#include "console/errors.hpp"

namespace zf {

namespace {
class NoPrinter final : public PrinterBackend {
 public:
  int begin_run() override { return kErrDeviceTimeout; }
  int write(std::string_view) override { return kErrDeviceTimeout; }
  int end_run() override { return 0; }
};
}  // namespace

std::unique_ptr<PrinterBackend> make_cups_printer(const std::string&) {
  return std::make_unique<NoPrinter>();
}

}  // namespace zf
