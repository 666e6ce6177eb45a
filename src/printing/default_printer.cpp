#include "printing/default_printer.hpp"

#include "printing/cups_printer.hpp"

namespace zf {

namespace {

// Each run goes to the CUPS default destination when a server answers with one, and
// otherwise becomes a PDF, so a machine without a printer still gets its paper.
class DefaultPrinter final : public PrinterBackend {
 public:
  DefaultPrinter(const std::string& pdf_path, PaperSize paper)
      : cups_(make_cups_printer("")), pdf_(make_pdf_printer(pdf_path, paper)) {}

  void report_to(WrittenList* list) override {
    cups_->report_to(list);
    pdf_->report_to(list);
  }
  void set_wait_check(std::function<bool()> check) override {
    cups_->set_wait_check(check);
    pdf_->set_wait_check(std::move(check));
  }
  std::string failure_reason() const override { return current_->failure_reason(); }
  int begin_run() override {
    current_ = cups_->begin_run() == 0 ? cups_.get() : pdf_.get();
    return current_ == cups_.get() ? 0 : pdf_->begin_run();
  }
  int write(std::string_view bytes, std::size_t& taken) override {
    return current_->write(bytes, taken);
  }
  int end_run() override { return current_->end_run(); }
  void abandon_run() override { current_->abandon_run(); }
  void run_cut_short(std::size_t run_bytes) override { current_->run_cut_short(run_bytes); }
  PrintedTo printed_to() const override { return current_->printed_to(); }

 private:
  std::unique_ptr<PrinterBackend> cups_;
  std::unique_ptr<PrinterBackend> pdf_;
  PrinterBackend* current_ = pdf_.get();
};

}  // namespace

std::unique_ptr<PrinterBackend> make_default_printer(const std::string& pdf_path, PaperSize paper) {
  return std::make_unique<DefaultPrinter>(pdf_path, paper);
}

}  // namespace zf
