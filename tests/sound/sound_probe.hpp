#pragma once
// Measuring sound for the sound tests: WAV captures read back, their sounding stretches and
// frequencies from zero crossings, a music string's length worked out by hand from its
// notation, a sink that records when each sound was queued, and a Sound on a virtual clock.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "frame/context.hpp"
#include "headless/headless_front_end.hpp"
#include "sound/sound.hpp"
#include "sound/sound_sink.hpp"
#include "system/clock.hpp"

namespace zf::test {

struct Wav {
  int rate = 0;
  std::vector<std::int16_t> samples;
  double seconds(double sample_count) const { return sample_count / rate; }
  double length() const { return seconds(static_cast<double>(samples.size())); }
};

// nullopt when the file is not a 16-bit mono PCM WAV file.
std::optional<Wav> read_wav(const std::string& path);

// A run of non-zero samples: [begin, end). A square wave never sits at zero; silence does.
struct Stretch {
  std::size_t begin = 0;
  std::size_t end = 0;
};
std::vector<Stretch> sounding_stretches(const Wav& wav);

// Frequency of a stretch from its sign changes: two per period.
double crossing_frequency(const Wav& wav, const Stretch& stretch);

// Seconds a music string lasts by the notation alone: T quarter notes a minute, L and note
// lengths (4 = quarter), each dot adding half the previous addition, P rests; the state
// (tempo, length) carries in and out.
double notated_seconds(std::string_view music, int& tempo, int& length);

// The tune table as load_tunes fills it.
std::array<std::string, kTuneCount> program_tunes();

// A path in the temporary folder unique to the running test.
std::string temp_path(const std::string& tag);

// One sound as it reached a sink, with the clock time it was queued at.
struct Queued {
  SoundEvent event;
  double at = 0;
};

// Keeps the time line like the other sinks and records every sound; full() can be scripted.
class RecordingSink final : public SoundSink {
 public:
  explicit RecordingSink(std::vector<Queued>& log, bool audible = true,
                         std::function<bool(double)> full = {})
      : log_(log), audible_(audible), full_(std::move(full)) {}
  void submit(const SoundEvent& event, double now) override;
  double pending_seconds(double now) const override;
  bool full(double now) const override { return full_ && full_(now); }
  bool audible() const override { return audible_; }

 private:
  std::vector<Queued>& log_;
  bool audible_;
  std::function<bool(double)> full_;
  double end_ = 0;
};

// A Sound over a virtual clock and a headless front end with no keys.
class SoundRig {
 public:
  explicit SoundRig(std::unique_ptr<SoundSink> sink);
  Sound& sound() { return sound_; }
  Clock& clock() { return clock_; }
  HeadlessFrontEnd& front_end() { return *front_end_; }

 private:
  std::ostringstream out_;
  std::optional<HeadlessFrontEnd> front_end_;
  Clock clock_{true};
  Sound sound_;
};

}  // namespace zf::test
