#pragma once
// Where queued sounds go. A sink keeps the time line of what it has been given: a sound starts
// when the one before it ends, or now if the queue has run dry.
#include <memory>
#include <string>

#include "sound/music.hpp"

namespace zf {

class SoundSink {
 public:
  virtual ~SoundSink() = default;
  // Queues one tone or rest; now is the clock's time in seconds.
  virtual void submit(const SoundEvent& event, double now) = 0;
  // Seconds of queued sound still to play after now.
  virtual double pending_seconds(double now) const = 0;
  // True while no more can be queued; tone() waits then.
  virtual bool full(double now) const {
    (void)now;
    return false;
  }
  // False when no sound device could be opened: a beep then rings the terminal bell.
  virtual bool audible() const { return true; }
  // Completes what the sink writes (the WAV header); called once at the end of the run.
  virtual void finish() {}
  // After finish: "FILE: why" when the sink's file could not be written whole, else empty.
  virtual std::string failure() const { return {}; }
};

// Keeps the time line but makes no sound.
std::unique_ptr<SoundSink> make_silent_sink(bool audible);
// Writes every sound, with the silences between, as 16-bit mono PCM at 44100 Hz to a WAV file,
// in the device's square wave.
std::unique_ptr<SoundSink> make_wav_sink(const std::string& path);
// Writes one line per queued tone or rest: "tone 800 Hz 4.6 ticks", "rest 1.1 ticks" (whole
// hertz, tenths of a tick).
std::unique_ptr<SoundSink> make_log_sink(const std::string& path);

}  // namespace zf
