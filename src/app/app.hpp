#pragma once
// The whole program behind main(): settings, front end, console, context, run.
#include <iosfwd>
#include <string>
#include <vector>

#include "console/console.hpp"

namespace zf {

// Runs start-up and the main menu on a console made from setup until the program ends or a
// stop; returns the exit status. After a stop a file still being written is dropped.
// A test_file (named on the command line) is the test the test menu takes.
int run_console_program(ConsoleSetup setup, bool monochrome, const std::string& test_file = {});

// Runs the program with the given arguments; returns the exit status. Headless screens go to
// out, messages to err.
int run_app(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
            std::ostream& err);

}  // namespace zf
