#pragma once
// The whole program behind main(): settings, front end, console, context, run.
#include <iosfwd>
#include <string>
#include <vector>

namespace zf {

// Runs the program with the given arguments; returns the exit status. Headless screens go to
// out, messages to err.
int run_app(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
            std::ostream& err);

}  // namespace zf
