#pragma once
// The printer when none is named: the CUPS default destination if a server answers with one,
// else a PDF per run (PATH, then PATH-2, ...).
#include <memory>
#include <string>

#include "printing/pdf_printer.hpp"
#include "printing/printer.hpp"

namespace zf {

std::unique_ptr<PrinterBackend> make_default_printer(const std::string& pdf_path, PaperSize paper);

}  // namespace zf
