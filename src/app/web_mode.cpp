/*
 * Runs the two sides of the classroom: the server, and the session process that gives one student
 * the whole program in a web page. The server side copies the command line into its settings,
 * together with the path of this same executable and the options to start sessions with. The
 * session side moves into its own folder, builds a ConsoleSetup whose screen, sound and results go
 * through the web front end, and runs the ordinary console program on it.
 */
#include "app/web_mode.hpp"

#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <ostream>

#include "app/app.hpp"
#include "files/data_folder.hpp"
#include "files/temporary_files.hpp"
#include "files/written_list.hpp"
#include "printing/pdf_printer.hpp"
#include "web/classroom_server.hpp"
#include "web/web_front_end.hpp"

namespace zf {

namespace fs = std::filesystem;

namespace {

// A relative name, so without --results the server's log is kept in the folder it was started
// from.
constexpr const char* kDefaultResultsLog = "zanderfell-results.csv";
constexpr const char* kSessionPdf = "ZANDERFELL.pdf";

// The options every session is started with: those of the command line that are about a run.
std::vector<std::string> session_options(const CommandLine& cl) {
  std::vector<std::string> args;
  if (cl.seed) args.insert(args.end(), {"--seed", std::to_string(*cl.seed)});
  if (cl.mono) args.push_back("--mono");
  for (const auto& [letter, folder] : cl.drives) {
    std::error_code ec;
    // Made absolute here because run_web_session changes to its own folder, where a relative path
    // would point elsewhere: "tests" given in /srv/quiz becomes /srv/quiz/tests. If that fails,
    // the folder is passed on as given.
    const fs::path whole = fs::absolute(folder, ec);
    args.insert(args.end(), {"--drive", std::string(1, letter) + "=" +
                                            (ec ? fs::path(folder) : whole).string()});
  }
  args.insert(args.end(), {"--sound", cl.sound});
  if (cl.exam_utf8) args.insert(args.end(), {"--exam-encoding", "utf8"});
  if (!cl.paper.empty()) args.insert(args.end(), {"--paper", cl.paper});
  return args;
}

std::string own_program() {
  std::error_code ec;
  // Should the link not be readable, the link's own path is returned and still leads to the
  // running program.
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("/proc/self/exe") : self.string();
}

}  // namespace

int run_serve(const CommandLine& cl, std::ostream& out, std::ostream& err) {
  ServeSettings settings;
  settings.host = cl.serve_host;
  settings.port = cl.serve_port;
  settings.files_dir = cl.web_files;
  settings.max_sessions = cl.max_sessions;
  settings.idle_minutes = cl.idle_minutes;
  settings.tls_cert = cl.tls_cert;
  settings.tls_key = cl.tls_key;
  settings.program = own_program();
  settings.session_args = session_options(cl);
  settings.results =
      make_file_results_store(cl.results_file.empty() ? kDefaultResultsLog : cl.results_file);
  return run_classroom_server(std::move(settings), out, err);
}

int run_web_session(const CommandLine& cl) {
  // A session does not outlive its server.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // Tested after the prctl call, since the death signal covers only a parent that ends later; a
  // server already gone shows as process 1 being the parent.
  if (::getppid() == 1) return 1;
  std::error_code ec;
  // The resolved form matters to the listener below, which compares it with resolved file paths; a
  // folder that does not exist ends the session with status 1.
  const fs::path folder = fs::canonical(cl.web_folder, ec);
  if (ec || ::chdir(folder.c_str()) != 0) return 1;
  guard_temporaries();

  // The setup keeps plain pointers to front_end and written, and the listener holds references, so
  // these locals must last until run_console_program returns.
  WebFrontEnd front_end(cl.web_session_fd, cl.mono);
  WrittenList written;
  // Each file the session writes in its folder is offered on the page as soon as it is there.
  written.set_listener([&front_end, &folder](const std::string& line) {
    std::error_code e;
    const fs::path path = fs::weakly_canonical(fs::absolute(line, e), e);
    // Only files directly in the session's folder are announced, by bare name: with /tmp/s1 as the
    // folder, /tmp/s1/A.TXT is offered as A.TXT, while /tmp/s1/x/A.TXT is not.
    if (!e && path.parent_path() == folder) front_end.announce_file(path.filename().string());
  });
  ConsoleSetup setup;
  setup.front_end = &front_end;
  setup.written = &written;
  // Any setting other than "off" plays on the page, the wav: and log: forms included.
  setup.sound = cl.sound == "off" ? make_silent_sink(true) : make_web_sound_sink(front_end);
  const auto paper = paper_size_named(cl.paper);
  setup.printer =
      make_pdf_printer((folder / kSessionPdf).string(), paper ? *paper : default_paper_size());
  // A: the shipped tests, B: the session's folder; the drives the teacher maps are read only.
  setup.drives.map('A', shipped_data_folder());
  setup.drives.set_read_only('A');
  for (const auto& [letter, dir] : cl.drives) {
    // B is kept for the session's own folder, mapped after this loop and not marked read only, so
    // a teacher's mapping of that letter is passed over.
    if (letter == 'B') continue;
    setup.drives.map(letter, dir);
    setup.drives.set_read_only(letter);
  }
  setup.drives.map('B', folder);
  // A seed from the command line is handed to every session, so all of them start the random
  // generator alike; otherwise the clock at start-up gives the seed.
  setup.seed =
      cl.seed
          ? *cl.seed
          : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  setup.exam_files_utf8 = cl.exam_utf8;
  setup.results_store = make_web_results_store(front_end);
  return run_console_program(std::move(setup), cl.mono);
}

}  // namespace zf
