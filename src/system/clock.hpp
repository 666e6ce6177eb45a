#pragma once
// The clock: real for a terminal, virtual (pauses take no time) for headless runs.
#include <chrono>

namespace zf {

class Clock {
 public:
  explicit Clock(bool virtual_time) : virtual_(virtual_time), start_(std::chrono::steady_clock::now()) {}
  // Seconds since the run started.
  double now() const;
  // Waits (real clock) or moves time on (virtual clock).
  void sleep(double seconds);
  bool is_virtual() const { return virtual_; }

 private:
  bool virtual_;
  std::chrono::steady_clock::time_point start_;
  double virtual_now_ = 0;
};

}  // namespace zf
