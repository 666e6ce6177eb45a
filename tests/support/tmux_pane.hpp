#pragma once
// The built program in a terminal of its own: an 80 x 25 pane of a tmux server of the test's
// own, typed at with tmux's key names and read back as the pane shows it. Its exit status is
// kept in a file once it ends.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/exams_support.hpp"
#include "support/program_process.hpp"

namespace zf::test {

class TmuxPane {
 public:
  static bool installed() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

  // Runs the program with --sound off, the arguments and the environment (LANG=C.UTF-8 added).
  TmuxPane(const std::vector<std::string>& args, const Environment& env) {
    std::string command = "env LANG=C.UTF-8";
    for (const auto& [name, value] : env) command += " " + name + "=" + quoted(value);
    command += " " + quoted(ZF_PROGRAM_PATH) + " --sound off";
    for (const std::string& a : args) command += " " + quoted(a);
    command += " 2>" + quoted((dir_ / "stderr").string()) + "; echo $? >" +
               quoted((dir_ / "status").string()) + "; sleep 600";
    tmux("new-session -d -s zf -x 80 -y 25 " + quoted(command));
  }
  ~TmuxPane() { tmux("kill-server"); }
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  // Keys as tmux send-keys takes them ("Enter", "Escape", "C-c", "T").
  void keys(const std::string& names) { tmux("send-keys -t zf " + names); }
  std::string screen() const { return output(tmux_line("capture-pane -p -t zf")); }
  bool shows(const std::string& text) const { return screen().find(text) != std::string::npos; }
  // Waits up to the seconds until the pane shows the text.
  bool wait_for(const std::string& text, double seconds = 20) const {
    return wait([&] { return shows(text); }, seconds);
  }
  // Waits up to the seconds for the program's end; its exit status, or -1.
  int status(double seconds = 20) const {
    std::string text;
    wait([&] { return !(text = read_bytes(dir_ / "status")).empty(); }, seconds);
    return text.empty() ? -1 : std::atoi(text.c_str());
  }
  std::string errors() const { return read_bytes(dir_ / "stderr"); }

 private:
  static std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
  }
  std::string tmux_line(const std::string& command) const {
    return "tmux -S " + quoted((dir_ / "socket").string()) + " -f /dev/null " + command;
  }
  void tmux(const std::string& command) const {
    [[maybe_unused]] const int rc = std::system((tmux_line(command) + " >/dev/null 2>&1").c_str());
  }
  static std::string output(const std::string& command) {
    std::string out;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[512];
      while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
      ::pclose(pipe);
    }
    return out;
  }
  template <typename Done>
  static bool wait(Done done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
  }

  TempDir dir_;
};

}  // namespace zf::test
