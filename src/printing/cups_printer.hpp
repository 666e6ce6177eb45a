#pragma once
// Printing through CUPS: each printed run is one raw job.
#include <memory>
#include <string>

#include "printing/printer.hpp"

namespace zf {

// queue empty: the default destination.
std::unique_ptr<PrinterBackend> make_cups_printer(const std::string& queue);

}  // namespace zf
