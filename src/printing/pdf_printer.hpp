#pragma once
// Printing to a PDF file: each printed run becomes one PDF document, one page per printer page,
// set in a monospace font at 80 columns and 66 lines a page.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "printing/printer.hpp"

namespace zf {

enum class PaperSize { kA4, kLetter };

// "a4" or "letter", in any case, with blanks around allowed.
std::optional<PaperSize> paper_size_named(std::string_view name);

// The first of: a PAPERSIZE value naming A4 or Letter; the paper of the LC_PAPER locale (a
// C or POSIX locale states none); the first entry of the papersize file; else A4.
PaperSize paper_size_from(std::string_view papersize_env, std::string_view paper_locale,
                          const std::string& papersize_file);
// paper_size_from() with this process's environment and /etc/papersize.
PaperSize default_paper_size();

// Each run becomes one PDF. A device or a pipe at PATH is written directly; otherwise the PDF
// goes to a temporary in PATH's folder that is renamed to PATH, or when anything stands there
// (a file, a link, a folder) to the first free name of PATH-2, PATH-3, ... ("forms-2.pdf").
// Nothing is ever replaced; a failed or interrupted run, and one that puts nothing on paper,
// leave no file. begin_run and end_run return 24 (device not ready) when cairo cannot be loaded
// or the folder or device cannot be written to, end_run 57 when the PDF cannot be completed.
std::unique_ptr<PrinterBackend> make_pdf_printer(const std::string& path, PaperSize paper);

}  // namespace zf
