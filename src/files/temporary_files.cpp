#include "files/temporary_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "system/write_fully.hpp"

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
constexpr std::size_t kExitListMax = 1 << 16;

struct Guard {
  std::array<Slot, kSlots> slots;
  // What the session wrote, for a signal that ends it to list where the run would have.
  std::array<char, kExitListMax> exit_list{};
  std::atomic<std::size_t> exit_list_length{0};
  int exit_list_fd = -1;
  std::array<struct sigaction, NSIG> previous{};
  std::atomic<bool> installed{false};
};
constinit Guard guard;

void remove_listed() {
  for (Slot& slot : guard.slots) {
    if (slot.state.load() == 2) unlinkat(slot.dir_fd, slot.name.data(), 0);
  }
}

void write_exit_list() {
  const std::size_t length = guard.exit_list_length.exchange(0);
  if (length == 0 || guard.exit_list_fd < 0) return;
  std::size_t taken = 0;
  write_fully(guard.exit_list_fd, {guard.exit_list.data(), length}, taken);
}

void pass_on(int signal) {
  sigaction(signal, &guard.previous[signal], nullptr);
  raise(signal);  // blocked while this handler runs: it arrives as the handler returns
}

void on_stop(int signal) {
  remove_listed();
  write_exit_list();
  pass_on(signal);
}

void on_crash(int signal, siginfo_t* info, void*) {
  remove_listed();
  write_exit_list();
  if (info != nullptr && info->si_code > 0 && signal != SIGABRT) {
    // A processor fault comes back when the instruction runs again, now to the previous handler.
    sigaction(signal, &guard.previous[signal], nullptr);
    return;
  }
  pass_on(signal);
}

bool digits(std::string_view s) {
  return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == std::string_view::npos;
}

pid_t pid_of(std::string_view digits) {
  pid_t pid = 0;
  for (const char c : digits) pid = pid * 10 + (c - '0');
  return pid;
}

// The process id in a temporary's name ".zanderfell-PID-N.tmp", or in ".BASE.EXM.PID.N" as
// exam files had them before; 0 when the name is neither.
pid_t temporary_owner(std::string_view name) {
  constexpr std::string_view kStart = ".zanderfell-";
  constexpr std::string_view kEnd = ".tmp";
  if (name.size() > kStart.size() + kEnd.size() && name.substr(0, kStart.size()) == kStart &&
      name.substr(name.size() - kEnd.size()) == kEnd) {
    const std::string_view middle =
        name.substr(kStart.size(), name.size() - kStart.size() - kEnd.size());
    const auto dash = middle.find('-');
    if (dash == std::string_view::npos || !digits(middle.substr(0, dash)) ||
        !digits(middle.substr(dash + 1)))
      return 0;
    return pid_of(middle.substr(0, dash));
  }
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
  return pid_of(name.substr(pid_dot + 1, serial_dot - pid_dot - 1));
}

// True when no process holds the temporary open under its lock: its writer is gone, even
// one of another machine or container that shares the folder. A file system without locks
// leaves the process id to decide.
bool unlocked(int dir_fd, const char* name) {
  const int fd = openat(dir_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
  close(fd);
  return free;
}

}  // namespace

SignalsHeld::SignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal : kStopSignals) sigaddset(&held, signal);
  for (int signal : kCrashSignals) sigaddset(&held, signal);
  pthread_sigmask(SIG_BLOCK, &held, &before_);
}

SignalsHeld::~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

int create_temporary(int dir_fd, const std::string& base, std::string& name, mode_t mode) {
  (void)base;  // the name is short whatever the file's, so a name of 255 bytes still works
  const SignalsHeld held;
  int fd = -1;
  // The first serial not in use: another temporary of this process may be.
  for (int serial = 1; serial <= 100 && fd < 0; ++serial) {
    name = ".zanderfell-" + std::to_string(getpid()) + "-" + std::to_string(serial) + ".tmp";
    // Read and write: a writer may read back what it put in the temporary.
    fd = openat(dir_fd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) return -1;
  }
  if (fd < 0) return -1;
  flock(fd, LOCK_EX | LOCK_NB);  // held while the file is open: the sweep leaves it alone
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

int create_replacement(int dir_fd, const std::string& base, std::string& name) {
  struct stat old {};
  const bool replaces =
      fstatat(dir_fd, base.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
  const int fd = create_temporary(dir_fd, base, name, replaces ? 0600 : 0644);
  if (fd < 0 || !replaces) return fd;
  // The owner first: a change of owner clears the set-id bits a mode would have set. Where
  // this process may not give the file away, the group alone may still be kept.
  if (fchown(fd, old.st_uid, old.st_gid) != 0) {
    [[maybe_unused]] const int group_only = fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  }
  fchmod(fd, old.st_mode & 0777);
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
    const pid_t owner = temporary_owner(entry->d_name);
    if (owner <= 0 || owner == getpid()) continue;
    if (kill(owner, 0) == 0 || errno != ESRCH) continue;  // its process is still there
    struct stat st {};
    if (fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        unlocked(dir_fd, entry->d_name))
      unlinkat(dir_fd, entry->d_name, 0);
  }
  closedir(dir);
}

void list_on_signal(std::string_view text) {
  const SignalsHeld held;
  if (guard.exit_list_fd < 0) guard.exit_list_fd = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  guard.exit_list_length = 0;
  std::size_t length = std::min(text.size(), guard.exit_list.size());
  if (length < text.size()) {
    // Whole lines only: the first ones, as many as there is room for.
    const auto last = text.rfind('\n', length - 1);
    length = last == std::string_view::npos ? 0 : last + 1;
  }
  std::memcpy(guard.exit_list.data(), text.data(), length);
  guard.exit_list_length = length;
}

void stop_listing_on_signal() {
  const SignalsHeld held;
  guard.exit_list_length = 0;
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
