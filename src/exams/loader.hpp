#pragma once
// Reading a test file into the loaded test, and the screen on which the user confirms the
// title and the two counts before a test is printed or written to disk.
#include <string>

#include "frame/context.hpp"

namespace zf {

enum class LoadOutcome {
  kLoaded,
  kFileMissing,  // the test-file error screen has been shown
  kBadFormat,    // the test-format error screen has been shown; nothing usable is loaded
};

// Title, question count and choice count as items, judged before anything else is read, then
// each question's backslash text lines and choice lines, all through the one test file reader;
// the progress line stands on row 19.
// A system_path is a path of this system (a test named on the command line), not a drive's name.
LoadOutcome load_test(Context& ctx, const std::string& file_name, bool system_path = false);

// True for "Y"; false for "N" and "/".
bool confirm_test(Context& ctx);

}  // namespace zf
