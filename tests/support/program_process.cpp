/*
 * Starts the program as a child process with one pipe to its standard input and another from its
 * standard output. Keys go out through send, while read_some gathers output in unsplit_ and moves
 * each completed screen to screens_; wait_for and finish both read through it. A status_ below
 * zero means that the child's end has not been collected yet, which decides whether it may still
 * be signalled. Standard error goes to a temporary file that finish reads, so errors_ stays empty
 * until then.
 */
#include "support/program_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace zf::test {

namespace {

const std::string kSeparator = std::string(80, '-') + "\n";

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

ProgramProcess::ProgramProcess(const std::vector<std::string>& args, const Environment& env,
                               const std::string& cwd) {
  std::vector<std::string> argv = {ZF_PROGRAM_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.insert(argv.end(), {"--headless", "--keys", "-"});
  // Process id and object address together keep the names apart when several programs run at the
  // same time.
  errors_path_ = (std::filesystem::temp_directory_path() /
                  ("zf_program_err_" + std::to_string(::getpid()) + "_" +
                   std::to_string(reinterpret_cast<std::uintptr_t>(this))))
                     .string();
  // In the sanitizer build the program's own leak check must not blame fontconfig, which
  // loses a few hundred bytes of its configuration once a process (the PDF printer's fonts).
  const std::string suppressions = errors_path_ + ".lsan";
  { std::ofstream(suppressions) << "leak:libfontconfig.so\n"; }
  const char* lsan = std::getenv("LSAN_OPTIONS");
  const std::string lsan_options = (lsan ? std::string(lsan) + ":" : std::string()) +
                                   "print_suppressions=0:suppressions=" + suppressions;
  int keys[2];
  int screens[2];
  // Close-on-exec keeps these ends out of other programs started meanwhile; a stray copy of the
  // key pipe's write end would hide the end of input from the child. The dup2 copies on 0 and 1
  // don't inherit the flag.
  if (::pipe2(keys, O_CLOEXEC) != 0 || ::pipe2(screens, O_CLOEXEC) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(keys[0], 0);
    ::dup2(screens[1], 1);
    const int err = ::open(errors_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(err, 2);
    ::setenv("LSAN_OPTIONS", lsan_options.c_str(), 1);
    // Set after LSAN_OPTIONS, so an entry of that name in env wins.
    for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
    // Exit status 126 tells a folder that can't be entered from a failed exec, which gives 127.
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
    std::vector<char*> pointers;
    for (std::string& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    ::execv(pointers[0], pointers.data());
    ::_exit(127);
  }
  ::close(keys[0]);
  ::close(screens[1]);
  keys_fd_ = keys[1];
  screens_fd_ = screens[0];
}

ProgramProcess::~ProgramProcess() {
  // After finish the child is already collected and its number may belong to another process, so
  // it's killed only while status_ is unset.
  if (status_ < 0 && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (keys_fd_ >= 0) ::close(keys_fd_);
  if (screens_fd_ >= 0) ::close(screens_fd_);
  ::unlink(errors_path_.c_str());
  ::unlink((errors_path_ + ".lsan").c_str());
}

void ProgramProcess::send(const std::string& keys) {
  std::size_t done = 0;
  // A pipe may take only part of the bytes, so the rest is sent in further rounds; an error ends
  // the sending quietly.
  while (keys_fd_ >= 0 && done < keys.size()) {
    const ssize_t n = ::write(keys_fd_, keys.data() + done, keys.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

bool ProgramProcess::read_some(double seconds) {
  if (screens_fd_ < 0) return false;
  pollfd p{screens_fd_, POLLIN, 0};
  // Running out of time still returns true, since only the end of the output counts as false;
  // callers keep their own clock.
  if (::poll(&p, 1, static_cast<int>(seconds * 1000)) <= 0) return true;
  char buffer[65536];
  const ssize_t n = ::read(screens_fd_, buffer, sizeof buffer);
  if (n <= 0) {
    ::close(screens_fd_);
    screens_fd_ = -1;
    return false;
  }
  unsplit_.append(buffer, static_cast<std::size_t>(n));
  // One read may bring several screens or part of one; an unfinished screen or separator stays in
  // unsplit_ for the next read.
  for (auto end = unsplit_.find(kSeparator); end != std::string::npos;
       end = unsplit_.find(kSeparator)) {
    // A separator line starts a line: the one before it ends there.
    if (end > 0 && unsplit_[end - 1] != '\n') break;
    screens_.push_back(unsplit_.substr(0, end));
    unsplit_.erase(0, end + kSeparator.size());
  }
  return true;
}

bool ProgramProcess::wait_for(const std::string& text, double seconds) {
  const auto start = std::chrono::steady_clock::now();
  // Screens split off before the call don't count: with 3 already there, the fourth is the first
  // that can match.
  const std::size_t seen = screens_.size();
  for (;;) {
    if (screens_.size() > seen && screens_.back().find(text) != std::string::npos) return true;
    const double left = seconds - seconds_since(start);
    if (left <= 0 || !read_some(left)) return false;
  }
}

int ProgramProcess::finish(double seconds) {
  if (status_ >= 0) return status_;
  // Closing the write end gives the program the end of its input.
  if (keys_fd_ >= 0) ::close(keys_fd_);
  keys_fd_ = -1;
  const auto start = std::chrono::steady_clock::now();
  // Output is drained before waiting, because a program blocked on a full pipe would never exit.
  while (read_some(0.1) && seconds_since(start) < seconds) {
  }
  int wait_status = 0;
  for (;;) {
    if (::waitpid(pid_, &wait_status, WNOHANG) == pid_) break;
    if (seconds_since(start) > seconds) ::kill(pid_, SIGKILL);
    ::usleep(10000);
  }
  while (read_some(0)) {
  }
  // An exit with 3 gives 3, and an end by SIGKILL (9) gives 137; both are at least 0, so a second
  // call returns the stored value.
  status_ = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  std::ifstream in(errors_path_, std::ios::binary);
  errors_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return status_;
}

void ProgramProcess::signal(int number) {
  if (pid_ > 0 && status_ < 0) ::kill(pid_, number);
}

}  // namespace zf::test
