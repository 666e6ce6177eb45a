/*
 * Two maps hold the same deadlines, one finding a time by its key, the other keeping the times in
 * order, so each change must reach both. Changes end in arm(), which points the timerfd at the
 * earliest time. take_due() drains the descriptor and hands out what has fallen due.
 */
#include "web/deadlines.hpp"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>

namespace zf {

Deadlines::Deadlines() : fd_(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {}

Deadlines::~Deadlines() {
  if (fd_ >= 0) ::close(fd_);
}

void Deadlines::set(Due due, Clock::time_point when) {
  cancel(due);
  times_.emplace(due, when);
  order_.emplace(when, due);
  arm();
}

void Deadlines::cancel(Due due) {
  const auto it = times_.find(due);
  if (it == times_.end()) return;
  // Several deadlines may share one time, so the key picks out the right entry.
  const auto [first, last] = order_.equal_range(it->second);
  for (auto o = first; o != last; ++o) {
    if (o->second == due) {
      order_.erase(o);
      break;
    }
  }
  times_.erase(it);
  arm();
}

std::vector<Due> Deadlines::take_due(Clock::time_point now) {
  std::uint64_t expirations = 0;
  if (fd_ >= 0 && ::read(fd_, &expirations, sizeof expirations) < 0) expirations = 0;
  // Without this, arm() would take an equal time for one already armed and leave the timer off.
  if (expirations > 0) armed_ = {};  // it went off, and is disarmed till set again
  std::vector<Due> due;
  while (!order_.empty() && order_.begin()->first <= now) {
    due.push_back(order_.begin()->second);
    times_.erase(order_.begin()->second);
    order_.erase(order_.begin());
  }
  arm();
  return due;
}

void Deadlines::arm() {
  const Clock::time_point next = order_.empty() ? Clock::time_point{} : order_.begin()->first;
  if (next == armed_ || fd_ < 0) return;
  armed_ = next;
  // Left all zero, the spec disarms the timer.
  itimerspec spec{};
  if (!order_.empty()) {
    // steady_clock is CLOCK_MONOTONIC; a time not after zero would disarm, so at least 1 ns.
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(next.time_since_epoch()).count();
    spec.it_value.tv_sec = ns / 1000000000;
    spec.it_value.tv_nsec = ns % 1000000000;
    if (ns <= 0) spec.it_value.tv_nsec = 1;
  }
  ::timerfd_settime(fd_, TFD_TIMER_ABSTIME, &spec, nullptr);
}

}  // namespace zf
