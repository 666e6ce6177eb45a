#pragma once
// The classroom: the server (--serve) and the session process it starts for each student.
#include <iosfwd>

#include "app/command_line.hpp"

namespace zf {

// Serves the classroom until SIGINT or SIGTERM; the exit status.
int run_serve(const CommandLine& cl, std::ostream& out, std::ostream& err);
// One student's session: the whole program on the web front end, over the socket the server
// gave; the exit status.
int run_web_session(const CommandLine& cl);

}  // namespace zf
