#pragma once
// A CUPS server of the test's own: Debian's cupsd on a socket in a temporary folder, with one
// raw queue whose backend, a script in the test's folder, copies each job to a file. It never
// touches the machine's own CUPS, works as root and as any other user, and is ready within
// seconds or reports why not.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

#include "support/exams_support.hpp"
#include "support/program_process.hpp"

namespace zf::test {

class PrivateCups {
 public:
  static constexpr const char* kCupsd = "/usr/sbin/cupsd";
  static constexpr const char* kQueue = "Zq";

  static bool installed() { return ::access(kCupsd, X_OK) == 0; }

  PrivateCups() {
    namespace fs = std::filesystem;
    const fs::path d = dir_.path();
    for (const char* sub : {"bin/backend", "bin/daemon", "spool/temp", "log", "cache", "jobs"})
      fs::create_directories(d / sub);
    // cupsd starts backends through its cups-exec helper, looked up below ServerBin.
    fs::create_symlink("/usr/lib/cups/daemon/cups-exec", d / "bin/daemon/cups-exec");
    // Each job's bytes go to jobs/ID; written beside it first, so a file there is whole.
    write_bytes(d / "bin/backend/zfcopy",
                "#!/bin/sh\n"
                "if [ $# -eq 0 ]; then echo 'direct zfcopy \"Unknown\" \"test copy\"'; exit 0; fi\n"
                "out=${DEVICE_URI#zfcopy:}\n"
                "if [ -n \"$6\" ]; then cat \"$6\"; else cat; fi > \"$out/.$1\" && "
                "mv \"$out/.$1\" \"$out/$1\"\n");
    // As root cupsd runs a backend that only root may read as root, so the test's folders
    // need not be open to the user lp; as any other user cupsd and its backends run as that
    // user.
    const bool root = ::geteuid() == 0;
    fs::permissions(d / "bin/backend/zfcopy",
                    root ? fs::perms::owner_all
                         : fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    socket_ = (d / "socket").string();
    write_bytes(d / "cupsd.conf", "Listen " + socket_ +
                                      "\nBrowsing Off\nLogLevel warn\n"
                                      "<Location />\nOrder allow,deny\n</Location>\n"
                                      "<Policy default>\n<Limit All>\nOrder allow,deny\n"
                                      "</Limit>\n</Policy>\n");
    std::string files =
        "ServerRoot " + d.string() + "\nStateDir " + d.string() + "\nServerBin " +
        (d / "bin").string() + "\nCacheDir " + (d / "cache").string() + "\nRequestRoot " +
        (d / "spool").string() + "\nTempDir " + (d / "spool/temp").string() + "\nAccessLog " +
        (d / "log/access_log").string() + "\nErrorLog " + (d / "log/error_log").string() +
        "\nPageLog " + (d / "log/page_log").string() + "\nPrintcap " + (d / "printcap").string() +
        "\n";
    if (!root) {
      const std::string user = command_line_output("id -un");
      const std::string group = command_line_output("id -gn");
      files += "User " + user + "\nGroup " + group + "\nSystemGroup " + group + "\n";
    }
    write_bytes(d / "cups-files.conf", files);
    write_bytes(d / "printers.conf", std::string("<DefaultPrinter ") + kQueue +
                                         ">\nDeviceURI zfcopy:" + (d / "jobs").string() +
                                         "\nState Idle\nAccepting Yes\nShared No\n"
                                         "</DefaultPrinter>\n");
  }
  ~PrivateCups() { stop(); }
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  // Starts cupsd and waits until it answers on its socket; false with why() when it did not.
  bool start() {
    const std::string conf = (dir_ / "cupsd.conf").string();
    const std::string files = (dir_ / "cups-files.conf").string();
    const std::string log = (dir_ / "log/cupsd.out").string();
    pid_ = ::fork();
    if (pid_ == 0) {
      const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      ::dup2(out, 1);
      ::dup2(out, 2);
      ::execl(kCupsd, kCupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int i = 0; i < 200; ++i) {  // up to 10 seconds for a slow start
      if (lpstat_answers()) return true;
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        why_ = "cupsd ended at once: " + read_bytes(log) + read_bytes(dir_ / "log/error_log");
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    why_ = "cupsd did not answer on its socket: " + read_bytes(dir_ / "log/error_log");
    stop();
    return false;
  }

  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGCONT);  // a paused server takes its SIGTERM once going again
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    ::unlink(socket_.c_str());
  }

  // Ends the server at once, as a crash would, and waits until it no longer answers (it may
  // not be this process's child).
  void kill_server() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    while (lpstat_answers()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    pid_ = -1;
    ::unlink(socket_.c_str());
  }
  // Stops the server as SIGSTOP does (it takes connections and answers nothing), and lets it
  // go on.
  void pause_server() {
    if (pid_ > 0) ::kill(pid_, SIGSTOP);
  }
  void resume_server() {
    if (pid_ > 0) ::kill(pid_, SIGCONT);
  }
  // The server was killed by another process: only its end is collected here.
  void reap_server() {
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  // The queue takes no jobs (cupsreject), or takes them again (cupsaccept).
  bool reject() { return admin("cupsreject"); }
  bool accept() { return admin("cupsaccept"); }

  // Each job's bytes by job id, once the job has gone through the backend; waits up to the
  // seconds for count jobs.
  std::map<int, std::string> jobs(std::size_t count, double seconds = 15) const {
    std::map<int, std::string> out;
    for (int i = 0; i < seconds * 20; ++i) {
      out.clear();
      for (const auto& e : std::filesystem::directory_iterator(dir_ / "jobs")) {
        const std::string name = e.path().filename().string();
        if (name[0] != '.') out[std::stoi(name)] = read_bytes(e.path());
      }
      if (out.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return out;
  }

  // CUPS_SERVER for the programs that print here.
  Environment environment() const { return {{"CUPS_SERVER", socket_}}; }
  const std::string& why() const { return why_; }

 private:
  static std::string command_line_output(const std::string& command) {
    std::string out;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[256];
      while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
      ::pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
  }
  std::string client(const std::string& command) const {
    return "CUPS_SERVER='" + socket_ + "' " + command + " >/dev/null 2>&1";
  }
  bool lpstat_answers() const {
    return std::system(client(std::string("lpstat -p ") + kQueue).c_str()) == 0;
  }
  bool admin(const std::string& command) const {
    return std::system(client(command + " " + kQueue).c_str()) == 0;
  }

  TempDir dir_;
  std::string socket_;
  pid_t pid_ = -1;
  std::string why_;
};

}  // namespace zf::test
