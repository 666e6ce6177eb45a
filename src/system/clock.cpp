/*
 * Measures and waits on one of two clocks; the virtual one starts at 0 and moves only by the
 * seconds passed to sleep.
 */
#include "system/clock.hpp"

#include <thread>

namespace zf {

double Clock::now() const {
  if (virtual_) return virtual_now_;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void Clock::sleep(double seconds) {
  if (seconds <= 0) return;
  if (virtual_) {
    virtual_now_ += seconds;
    return;
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace zf
