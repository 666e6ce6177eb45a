#pragma once
// The sound queue: beeps, tones and music strings go into one queue that plays in the
// background while the program goes on.
#include <functional>
#include <memory>
#include <string_view>

#include "sound/music.hpp"
#include "sound/sound_sink.hpp"
#include "system/clock.hpp"

namespace zf {

class Sound {
 public:
  // bell rings the front end's own bell, for a beep when the sink makes no sound.
  Sound(std::unique_ptr<SoundSink> sink, Clock& clock, std::function<void()> bell);

  // An 800 Hz tone (timer divisor 1492), about a quarter of a second.
  void beep();
  // Queues a tone; waits only while the queue is full. False (nothing queued) below 37 Hz.
  bool tone(double frequency, double ticks);
  // Queues the notes of a music string; in foreground mode waits until they have sounded.
  void play(std::string_view music);
  // Waits while the queue holds anything.
  void wait_until_quiet();

  const MusicState& state() const { return state_; }
  void finish() { sink_->finish(); }
  // After finish: why the sound file could not be written whole ("FILE: why"), or empty.
  std::string failure() const { return sink_->failure(); }

 private:
  void queue(const SoundEvent& event);

  std::unique_ptr<SoundSink> sink_;
  Clock& clock_;
  std::function<void()> bell_;
  MusicState state_;
};

}  // namespace zf
