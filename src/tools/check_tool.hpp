#pragma once
// zanderfell --check FILE.TST: what the loader would not tell a teacher about a test file.
#include <iosfwd>
#include <string>
#include <vector>

#include "tools/tool_reading.hpp"

namespace zf {

struct TestFileProblem {
  int line = 0;
  std::string message;
};

// Why the program would not load the test: the file ends before an item or a choice, or a count
// is outside its limits. Empty for a test that loads.
std::vector<TestFileProblem> load_stoppers(const TestFileReading& reading);

// The problems of a read test file, in the order of the lines they stand on.
std::vector<TestFileProblem> check_test_file(const TestFileReading& reading);

// The problems of a large test file read a question at a time (stream_test_file), when it is
// one that can be; false when it is to be read whole.
bool check_streamed(const std::string& file, const StreamPieces& pieces,
                    std::vector<TestFileProblem>& problems);

// Writes one "FILE:LINE: message" line a problem to out. Returns 0 for a sound file, 1 when it
// has problems, 2 when it cannot be read ("FILE: cannot read: reason" on err).
int run_check(const std::string& file, std::ostream& out, std::ostream& err);

}  // namespace zf
