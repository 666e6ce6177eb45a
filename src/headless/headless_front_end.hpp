#pragma once
// The headless front end: keys come from a script, screens are printed as text. Time is
// virtual, so pauses and sound take none.
//
// Script: UTF-8; newlines ignored; {NAME} is a special key (ENTER ESC TAB BS LEFT RIGHT UP
// DOWN HOME END PGUP PGDN INS DEL F1..F12 CTRLJ); {{ is "{"; {SNAP} prints the screen and
// {ATTRS} its attributes, each flushed at once. A character CP437 lacks is skipped. A script
// from a stream is read as the program needs its keys, so a driver on a pipe can look at a
// screen before it sends the next keys.
#include <deque>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

#include "console/front_end.hpp"

namespace zf {

class HeadlessFrontEnd final : public FrontEnd {
 public:
  // Parses the script; on a bad {NAME} returns nullopt and sets error.
  static std::optional<HeadlessFrontEnd> from_script(std::string_view script, std::ostream& out,
                                                     std::string& error);
  // Reads the script from in as keys are needed. A bad {NAME} met on the way ends the run
  // with status 64 and script_error() says why.
  static HeadlessFrontEnd from_stream(std::istream& in, std::ostream& out);
  // A whole script, checked at once (nullopt and error on a bad {NAME}) and then read as keys
  // are needed, so even a large one takes no more room than its text.
  static std::optional<HeadlessFrontEnd> from_text(std::string script, std::ostream& out,
                                                   std::string& error);
  const std::string& script_error() const { return error_; }

  void present(const Screen& screen) override { (void)screen; }
  std::string wait_key(const Screen& screen) override;
  std::string poll_key(const Screen& screen) override;
  void discard_pending_keys() override {}
  void bell() override { ++bells_; }
  void finish(const Screen& screen) override;
  bool virtual_time() const override { return true; }

  int bells() const { return bells_; }
  // Keys still queued. Only a front end made by from_script knows them all; the others read
  // theirs as they are needed, so for them this tells of the keys read so far.
  bool keys_left() const;

  static std::string screen_text(const Screen& screen);
  static std::string attribute_text(const Screen& screen);

 private:
  struct Item {
    enum Kind { kKey, kSnap, kAttrs } kind;
    std::string key;
  };
  enum class Parsed { kItem, kNothing, kIncomplete, kError };
  explicit HeadlessFrontEnd(std::ostream& out) : out_(&out) {}
  // Parses one item of text from pos; at_end: no more text follows.
  Parsed parse_item(std::string_view text, std::size_t& pos, bool at_end);
  // Reads from the stream until an item is parsed or the stream ends; false at its end.
  bool read_item();
  // Prints any {SNAP}/{ATTRS} before the next key; returns the key or empty.
  std::string next_key(const Screen& screen);

  std::ostream* out_;
  std::istream* in_ = nullptr;
  std::unique_ptr<std::istringstream> text_;  // the script from_text keeps
  std::string unparsed_;  // bytes read from the stream that make no whole item yet
  std::string error_;
  std::deque<Item> items_;
  int bells_ = 0;
};

}  // namespace zf
