/*
 * Runs the program inside the test's own process by calling run_app on string streams, then takes
 * the printed text apart for checks. run_headless feeds the keys as standard input and cuts the
 * output into blocks at the separator lines. The lookup helpers work on one such block, reading it
 * line by line with rows and columns counted from 1.
 */
#include "support/headless_run.hpp"

#include <sstream>

#include "app/app.hpp"

namespace zf::test {

namespace {

const std::string kSeparator(80, '-');

// A block is kept only once its separator line arrives, so text after the last separator belongs
// to no screen.
std::vector<std::string> split_screens(const std::string& output) {
  std::vector<std::string> screens;
  std::istringstream in(output);
  std::string line;
  std::string block;
  while (std::getline(in, line)) {
    if (line == kSeparator) {
      screens.push_back(block);
      block.clear();
    } else {
      block += line;
      block += '\n';
    }
  }
  return screens;
}

}  // namespace

std::string screen_row(const std::string& screen, int r) {
  std::istringstream in(screen);
  std::string line;
  for (int i = 1; std::getline(in, line); ++i) {
    if (i == r) return line;
  }
  return {};
}

std::string screen_text(const std::string& screen, int r, int column, int length) {
  const std::string line = screen_row(screen, r);
  std::vector<std::string> chars;
  // Cuts the row into UTF-8 characters by their lead byte: 0xE2 starts three bytes, which then
  // fill one column.
  for (std::size_t i = 0; i < line.size();) {
    std::size_t n = 1;
    const auto b = static_cast<unsigned char>(line[i]);
    if (b >= 0xF0) {
      n = 4;
    } else if (b >= 0xE0) {
      n = 3;
    } else if (b >= 0xC0) {
      n = 2;
    }
    chars.push_back(line.substr(i, n));
    i += n;
  }
  std::string out;
  for (int c = column; c < column + length; ++c) {
    const std::size_t at = static_cast<std::size_t>(c - 1);
    out += at < chars.size() ? chars[at] : " ";
  }
  return out;
}

int attribute_at(const std::string& attrs, int row, int column) {
  const std::string line = screen_row(attrs, row);
  // Each cell takes three characters, two hex digits and a gap, so column 3 starts at offset 6; a
  // cell past the row's end gives -1.
  const std::size_t at = static_cast<std::size_t>(column - 1) * 3;
  if (at + 2 > line.size()) return -1;
  return std::stoi(line.substr(at, 2), nullptr, 16);
}

std::string HeadlessRun::row(int screen, int r) const {
  const int n = static_cast<int>(screens.size());
  // With 4 screens, -1 becomes index 3; an index still out of range yields an empty row.
  const int i = screen < 0 ? n + screen : screen;
  if (i < 0 || i >= n) return {};
  return screen_row(screens[i], r);
}

ToolRun run_tool(const std::vector<std::string>& args) {
  std::istringstream in;
  std::ostringstream out, err;
  ToolRun r;
  r.status = run_app(args, in, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

HeadlessRun run_headless(const std::string& keys, std::vector<std::string> args) {
  bool has_seed = false;
  // A prefix test, so an argument such as "--seed=5" also counts as a seed.
  for (const auto& a : args) has_seed = has_seed || a.rfind("--seed", 0) == 0;
  if (!has_seed) {
    args.push_back("--seed");
    args.push_back("1");
  }
  args.push_back("--headless");
  args.push_back("--keys");
  args.push_back("-");
  std::istringstream in(keys);
  std::ostringstream out;
  std::ostringstream err;
  HeadlessRun run;
  run.status = run_app(args, in, out, err);
  run.output = out.str();
  run.errors = err.str();
  run.screens = split_screens(run.output);
  return run;
}

}  // namespace zf::test
