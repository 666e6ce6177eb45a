#include "sound/sound.hpp"

#include <algorithm>
#include <vector>

namespace zf {

namespace {
constexpr double kBeepTicks = 4.55;  // a quarter of a second
constexpr double kMaxTicks = 65535;
constexpr double kQueuePoll = 0.01;   // seconds between looks at a full or draining queue
constexpr double kDeviceSlack = 1.0;  // longest wait beyond what the queue said it held
}  // namespace

Sound::Sound(std::unique_ptr<SoundSink> sink, Clock& clock, std::function<void()> bell)
    : sink_(std::move(sink)), clock_(clock), bell_(std::move(bell)) {}

void Sound::queue(const SoundEvent& event) {
  while (sink_->full(clock_.now())) clock_.sleep(kQueuePoll);
  sink_->submit(event, clock_.now());
}

void Sound::beep() {
  if (!sink_->audible()) {
    bell_();
    return;
  }
  queue({kTimerClock / 1492.0, kBeepTicks});
}

bool Sound::tone(double frequency, double ticks) {
  if (!(frequency >= 37 && frequency <= 32767) || !(ticks >= 0 && ticks <= kMaxTicks)) return false;
  queue({frequency, ticks});
  return true;
}

void Sound::play(std::string_view music) {
  std::vector<SoundEvent> events;
  parse_music(music, state_, events);
  for (const SoundEvent& e : events) queue(e);
  if (!state_.background) wait_until_quiet();
}

void Sound::wait_until_quiet() {
  clock_.sleep(sink_->pending_seconds(clock_.now()));
  // A device may run a little behind the clock; a stalled one must not hang the program.
  const double give_up = clock_.now() + kDeviceSlack;
  double left = sink_->pending_seconds(clock_.now());
  while (left > 0 && clock_.now() < give_up) {
    clock_.sleep(std::min(left, kQueuePoll));
    left = sink_->pending_seconds(clock_.now());
  }
}

}  // namespace zf
