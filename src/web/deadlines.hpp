#pragma once
// The classroom server's own timers on one timerfd: each is what falls due and when; the
// descriptor is armed for the earliest and disarmed when none is left, so a server at rest
// wakes for nothing but the next real deadline.
#include <chrono>
#include <functional>
#include <map>
#include <vector>

namespace zf {

struct Due {
  enum What : unsigned char { kKill, kSocket, kWake } what;
  const void* who;  // the session, the connection, the server
  bool operator==(const Due&) const = default;
  friend bool operator<(const Due& a, const Due& b) {
    return a.what != b.what ? a.what < b.what : std::less<const void*>{}(a.who, b.who);
  }
};

class Deadlines {
 public:
  using Clock = std::chrono::steady_clock;

  Deadlines();  // the descriptor: fd() < 0 when it cannot be made
  ~Deadlines();
  Deadlines(const Deadlines&) = delete;
  Deadlines& operator=(const Deadlines&) = delete;

  int fd() const { return fd_; }
  // The descriptor has been handed to the event loop, which closes it.
  void disown() { fd_ = -1; }

  void set(Due due, Clock::time_point when);  // a later set replaces an earlier one
  void cancel(Due due);
  bool pending(Due due) const { return times_.count(due) > 0; }
  // What is due at `now`, earliest first, each forgotten; the descriptor is read and re-armed.
  std::vector<Due> take_due(Clock::time_point now);

 private:
  void arm();

  int fd_ = -1;
  std::map<Due, Clock::time_point> times_;
  std::multimap<Clock::time_point, Due> order_;
  Clock::time_point armed_{};
};

}  // namespace zf
