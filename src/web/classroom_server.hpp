#pragma once
// zanderfell --serve: the classroom. One process serves the page, the teacher's page and a
// WebSocket per student through libwebsockets, in one poll loop; each student's session is a
// process of its own that the server starts, watches and ends.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "files/results_store.hpp"

namespace zf {

struct ServeSettings {
  std::string host = "127.0.0.1";  // "0.0.0.0" or empty: every interface
  int port = 8080;                 // 0: any free port, told on standard output
  std::string files_dir;           // the sessions' folders go here; empty: a temporary folder
  int max_sessions = 64;
  int idle_minutes = 30;
  std::string tls_cert;  // both set: HTTPS and WSS
  std::string tls_key;
  std::string program;                    // the program a session runs
  std::vector<std::string> session_args;  // the options every session is started with
  std::unique_ptr<ResultsStore> results;  // the class's results log
};

// Serves until SIGINT or SIGTERM, then ends every session and removes the temporaries.
// Returns the exit status: 0, or 64 when the server cannot start (said on err).
int run_classroom_server(ServeSettings settings, std::ostream& out, std::ostream& err);

}  // namespace zf
