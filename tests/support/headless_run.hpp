#pragma once
// Runs the whole program headless on a key script and splits what it printed into screens.
#include <string>
#include <vector>

namespace zf::test {

struct HeadlessRun {
  int status = 0;
  std::string output;                // everything printed
  std::string errors;                // standard error
  std::vector<std::string> screens;  // each {SNAP}, {ATTRS} and the last screen, in order
  // Row 1-25 of screen i (negative counts from the last), trailing blanks removed.
  std::string row(int screen, int row) const;
  const std::string& last() const { return screens.back(); }
};

// Arguments come before "--headless --keys -"; a --seed is added unless args have one.
HeadlessRun run_headless(const std::string& keys, std::vector<std::string> args = {});

// A run of the program as a command-line tool (--check, --export, --help, ...).
struct ToolRun {
  int status = 0;
  std::string out;
  std::string err;
};
ToolRun run_tool(const std::vector<std::string>& args);

// Keys that pass the title screen's ENTER pause.
inline const std::string kPastTitle = "{ENTER}";

// The text of row r (1-25) of a printed screen block.
std::string screen_row(const std::string& screen, int r);
// length characters (not bytes) of row r from column (1-based) of a printed screen block;
// columns past the row's end read as blanks.
std::string screen_text(const std::string& screen, int r, int column, int length);
// Two hex digits of the attribute at row, column of an {ATTRS} block.
int attribute_at(const std::string& attrs, int row, int column);

}  // namespace zf::test
