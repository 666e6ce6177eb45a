#pragma once
// The platform settings of the command line. The program itself reads no other settings.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zf {

struct CommandLine {
  bool headless = false;
  std::string keys_file = "-";
  std::optional<std::uint64_t> seed;
  bool mono = false;
  std::vector<std::pair<char, std::string>> drives;
  std::string sound = "on";  // on | off | wav:FILE | log:FILE
  // cups | cups:QUEUE | file:PATH | pdf:PATH; empty: the CUPS default destination when a
  // server has one, else a PDF in the current folder
  std::string printer;
  std::string paper;       // a4 | letter; empty: from the locale
  bool exam_utf8 = false;  // --exam-encoding utf8
  std::string results_file;  // --results FILE: a row per finished quiz or test
  // A test file named on its own: the test menu's choices take it instead of a group and drive.
  std::string test_file;
  // --serve [HOST:]PORT: the classroom server, with its settings.
  bool serve = false;
  std::string serve_host = "127.0.0.1";
  int serve_port = 8080;
  std::string web_files;  // --web-files DIR; empty: a temporary folder
  int max_sessions = 64;
  int idle_minutes = 30;
  std::string tls_cert;  // --tls CERT KEY
  std::string tls_key;
  // A session of the classroom (the server starts it): its socket and its folder.
  int web_session_fd = -1;
  std::string web_folder;
  bool help = false;
  bool version = false;
  // A teacher's tool run instead of the program: --check FILE, or --export FORMAT FILE [OUT]
  // (OUT empty: standard output).
  std::string check_file;
  std::string export_format;  // gift | aiken
  std::string export_file;
  std::string export_out;
  // --import FORMAT FILE [OUT.TST] (OUT empty: standard output).
  std::string import_format;  // gift | aiken
  std::string import_file;
  std::string import_out;
  // --grade KEY.CSV ANSWERS.CSV [OUT.CSV] (OUT empty: standard output).
  std::string grade_key;
  std::string grade_answers;
  std::string grade_out;
};

// Parses argv; on a wrong option returns nullopt and a one-line message in error.
std::optional<CommandLine> parse_command_line(const std::vector<std::string>& args,
                                              std::string& error);

// A sound file (--sound wav:PATH or log:PATH) that cannot be created: a one-line message;
// empty when it can. The file is created (empty) by the check.
std::string sound_file_problem(const CommandLine& cl);
// A results log (--results FILE) that cannot be opened for appending: "FILE: cannot append:
// why"; empty when it can. Nothing is created by the check.
std::string results_file_problem(const CommandLine& cl);

std::string usage_text();
// The usage, then one entry per option with what it does and its default, wrapped to 80
// columns: the option, then its description in a column of its own.
std::string help_text();

}  // namespace zf
