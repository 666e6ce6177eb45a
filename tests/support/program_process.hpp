#pragma once
// The built program run as a process of its own, headless, with its key script fed through a
// pipe as the test goes: the test can look at a screen, change the world, then send more keys.
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace zf::test {

using Environment = std::vector<std::pair<std::string, std::string>>;

class ProgramProcess {
 public:
  // Arguments come before "--headless --keys -"; env is added to this process's environment;
  // cwd empty: this process's folder.
  explicit ProgramProcess(const std::vector<std::string>& args, const Environment& env = {},
                          const std::string& cwd = "");
  ~ProgramProcess();
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  void send(const std::string& keys);
  // Reads printed screens until one printed from now on shows the text; false when the
  // program ended or the seconds passed first.
  bool wait_for(const std::string& text, double seconds = 20);
  // Ends the key script and waits for the program's end (killed after the seconds): its exit
  // status, or 128 + the signal that ended it.
  int finish(double seconds = 30);
  void signal(int number);
  pid_t pid() const { return pid_; }

  // Each printed screen so far, without its separator line.
  const std::vector<std::string>& screens() const { return screens_; }
  std::string last_screen() const { return screens_.empty() ? "" : screens_.back(); }
  // Standard error, once the program has ended.
  const std::string& errors() const { return errors_; }

 private:
  // Reads what the program printed, waiting at most the seconds; false at its end.
  bool read_some(double seconds);

  pid_t pid_ = -1;
  int keys_fd_ = -1;
  int screens_fd_ = -1;
  std::string errors_path_;
  std::string unsplit_;
  std::vector<std::string> screens_;
  std::string errors_;
  int status_ = -1;
};

}  // namespace zf::test
