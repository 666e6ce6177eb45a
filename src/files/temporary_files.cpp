#include "files/temporary_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace zf {

namespace {

constexpr int kSlots = 32;
constexpr std::size_t kNameMax = 256;
constexpr std::array<int, 4> kStopSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// A signal handler reaches nothing but process-wide state, so the list of temporaries lives
// here: a slot is free (0), being filled (1) or holds a temporary (2).
struct Slot {
  std::atomic<int> state{0};
  int dir_fd = -1;
  std::array<char, kNameMax> name{};
};
struct Guard {
  std::array<Slot, kSlots> slots;
  std::array<struct sigaction, NSIG> previous{};
  std::atomic<bool> installed{false};
};
constinit Guard guard;

void remove_listed() {
  for (Slot& slot : guard.slots) {
    if (slot.state.load() == 2) unlinkat(slot.dir_fd, slot.name.data(), 0);
  }
}

void pass_on(int signal) {
  sigaction(signal, &guard.previous[signal], nullptr);
  raise(signal);  // blocked while this handler runs: it arrives as the handler returns
}

void on_stop(int signal) {
  remove_listed();
  pass_on(signal);
}

void on_crash(int signal, siginfo_t* info, void*) {
  remove_listed();
  if (info != nullptr && info->si_code > 0 && signal != SIGABRT) {
    // A processor fault comes back when the instruction runs again, now to the previous handler.
    sigaction(signal, &guard.previous[signal], nullptr);
    return;
  }
  pass_on(signal);
}

bool digits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// The process id in ".BASE.EXM.PID.N", or 0 when the name is not an exam file temporary.
pid_t exam_temporary_owner(std::string_view name) {
  if (name.size() < 2 || name[0] != '.') return 0;
  const auto serial_dot = name.rfind('.');
  if (serial_dot == 0 || !digits(name.substr(serial_dot + 1))) return 0;
  const auto pid_dot = name.rfind('.', serial_dot - 1);
  if (pid_dot == std::string_view::npos ||
      !digits(name.substr(pid_dot + 1, serial_dot - pid_dot - 1)))
    return 0;
  const std::string_view base = name.substr(1, pid_dot - 1);
  if (base.size() < 5) return 0;
  std::string extension(base.substr(base.size() - 4));
  for (char& c : extension) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (extension != ".EXM") return 0;
  const std::string_view pid = name.substr(pid_dot + 1, serial_dot - pid_dot - 1);
  if (pid.size() > 9) return 0;
  return static_cast<pid_t>(std::stol(std::string(pid)));
}

}  // namespace

int create_temporary(int dir_fd, const std::string& base, std::string& name) {
  int fd = -1;
  // The first serial not in use: another temporary of the same file of this process may be.
  for (int serial = 1; serial <= 100 && fd < 0; ++serial) {
    name = "." + base + "." + std::to_string(getpid()) + "." + std::to_string(serial);
    if (name.size() >= kNameMax) {
      errno = ENAMETOOLONG;
      return -1;
    }
    fd = openat(dir_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) return -1;
  }
  if (fd < 0) return -1;
  for (Slot& slot : guard.slots) {
    int free = 0;
    if (!slot.state.compare_exchange_strong(free, 1)) continue;
    slot.dir_fd = dir_fd;
    std::memcpy(slot.name.data(), name.c_str(), name.size() + 1);
    slot.state = 2;
    break;
  }
  return fd;
}

void forget_temporary(int dir_fd, const std::string& name) {
  for (Slot& slot : guard.slots) {
    if (slot.state.load() == 2 && slot.dir_fd == dir_fd && name == slot.name.data()) {
      slot.state = 0;
      return;
    }
  }
}

void remove_stale_temporaries(int dir_fd) {
  const int copy = fcntl(dir_fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return;
  DIR* dir = fdopendir(copy);
  if (!dir) {
    close(copy);
    return;
  }
  while (const dirent* entry = readdir(dir)) {
    const pid_t owner = exam_temporary_owner(entry->d_name);
    if (owner <= 0 || owner == getpid()) continue;
    if (kill(owner, 0) == 0 || errno != ESRCH) continue;  // its process is still there
    struct stat st {};
    if (fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      unlinkat(dir_fd, entry->d_name, 0);
  }
  closedir(dir);
}

void guard_temporaries() {
  if (guard.installed.exchange(true)) return;
  for (int signal : kStopSignals) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    action.sa_handler = on_stop;
    if (sigaction(signal, nullptr, &guard.previous[signal]) != 0) continue;
    if (guard.previous[signal].sa_handler == SIG_IGN) continue;  // nohup's choice stands
    sigaction(signal, &action, nullptr);
  }
  for (int signal : kCrashSignals) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    action.sa_sigaction = on_crash;
    if (sigaction(signal, nullptr, &guard.previous[signal]) != 0) continue;
    sigaction(signal, &action, nullptr);
  }
}

}  // namespace zf
