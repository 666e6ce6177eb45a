#pragma once
// A console on the headless front end with a key script, and a context over it, for tests
// that call the program's operations directly.
#include <memory>
#include <sstream>
#include <string>

#include "console/console.hpp"
#include "frame/context.hpp"
#include "frame/error_screens.hpp"
#include "frame/load_explorer_table.hpp"
#include "headless/headless_front_end.hpp"

namespace zf::test {

class ConsoleFixture {
 public:
  explicit ConsoleFixture(const std::string& keys = "", std::uint64_t seed = 1,
                          std::unique_ptr<SoundSink> sound = nullptr,
                          std::unique_ptr<PrinterBackend> printer = nullptr,
                          DriveMap drives = {}) {
    std::string error;
    front_end_ = std::make_unique<HeadlessFrontEnd>(
        std::move(*HeadlessFrontEnd::from_script(keys, out_, error)));
    ConsoleSetup setup;
    setup.front_end = front_end_.get();
    setup.sound = std::move(sound);
    setup.printer = std::move(printer);
    setup.drives = std::move(drives);
    setup.seed = seed;
    console_ = std::make_unique<Console>(std::move(setup));
    ctx_ = std::make_unique<Context>(*console_);
    errors_ = std::make_unique<ErrorScreens>(*ctx_);
    console_->set_error_reporter(errors_.get());
    load_explorer_table(*ctx_);
    ctx_->first_record = 1;
    ctx_->last_record = 45;
  }

  ~ConsoleFixture() { console_->set_error_reporter(nullptr); }

  Console& console() { return *console_; }
  Context& ctx() { return *ctx_; }
  HeadlessFrontEnd& front_end() { return *front_end_; }
  const Screen& screen() const { return console_->screen(); }
  // Row r of the screen as CP437 text with trailing blanks removed.
  std::string row(int r) const {
    std::string text = console_->screen().row_text(r);
    const auto end = text.find_last_not_of(' ');
    text.resize(end == std::string::npos ? 0 : end + 1);
    return text;
  }
  // length cells of row r from column c.
  std::string text_at(int r, int c, int length) const {
    return console_->screen().row_text(r).substr(c - 1, length);
  }
  std::uint8_t attr_at(int r, int c) const { return console_->screen().cell(r, c).attr; }
  std::string printed() const { return out_.str(); }

 private:
  std::ostringstream out_;
  std::unique_ptr<HeadlessFrontEnd> front_end_;
  std::unique_ptr<Console> console_;
  std::unique_ptr<Context> ctx_;
  std::unique_ptr<ErrorScreens> errors_;
};

}  // namespace zf::test
