// Music strings: two strings parsed in a row (the player state carries over), then the same
// two played through the sound queue on a virtual clock.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.hpp"
#include "headless/headless_front_end.hpp"
#include "sound/music.hpp"
#include "sound/sound.hpp"
#include "sound/sound_sink.hpp"
#include "system/clock.hpp"

namespace {

// Longest sound one note can be: a whole note at the slowest tempo with dots approaching
// twice its length.
constexpr double kMaxNoteTicks = 2 * 4 * 60.0 / 32 * zf::kTicksPerSecond;

// A silent sink that also keeps what it was given.
class RecordingSink final : public zf::SoundSink {
 public:
  explicit RecordingSink(std::vector<zf::SoundEvent>& events)
      : inner_(zf::make_silent_sink(true)), events_(events) {}
  void submit(const zf::SoundEvent& event, double now) override {
    FUZZ_CHECK(std::isfinite(now) && now >= 0);
    events_.push_back(event);
    inner_->submit(event, now);
  }
  double pending_seconds(double now) const override { return inner_->pending_seconds(now); }

 private:
  std::unique_ptr<zf::SoundSink> inner_;
  std::vector<zf::SoundEvent>& events_;
};

void check_state(const zf::MusicState& s) {
  FUZZ_CHECK(s.tempo >= 32 && s.tempo <= 255);
  FUZZ_CHECK(s.octave >= 0 && s.octave <= 6);
  FUZZ_CHECK(s.length >= 1 && s.length <= 64);
  FUZZ_CHECK(s.articulation > 0 && s.articulation <= 1);
}

void check_events(const std::vector<zf::SoundEvent>& events, std::size_t from,
                  std::size_t input_length) {
  const double lowest = zf::note_frequency(0, 0);
  const double highest = zf::note_frequency(6, 11);
  FUZZ_CHECK(events.size() - from <= 2 * input_length);
  for (std::size_t i = from; i < events.size(); ++i) {
    const zf::SoundEvent& e = events[i];
    FUZZ_CHECK(std::isfinite(e.ticks) && e.ticks >= 0 && e.ticks <= kMaxNoteTicks);
    FUZZ_CHECK(e.frequency == 0 || (e.frequency >= lowest && e.frequency <= highest));
  }
}

double total_seconds(const std::vector<zf::SoundEvent>& events) {
  double sum = 0;
  for (const zf::SoundEvent& e : events) sum += e.ticks / zf::kTicksPerSecond;
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string first = in.ConsumeRandomLengthString(size);
  const std::string second = in.ConsumeRemainingBytesAsString();

  zf::MusicState state;
  std::vector<zf::SoundEvent> parsed;
  zf::parse_music(first, state, parsed);
  check_state(state);
  check_events(parsed, 0, first.size());
  const std::size_t after_first = parsed.size();
  const bool background_after_first = state.background;
  zf::parse_music(second, state, parsed);
  check_state(state);
  check_events(parsed, after_first, second.size());

  // The sound queue must queue exactly what the parser gives, with the same carried state,
  // and in foreground mode wait until all of it has sounded.
  std::ostringstream out;
  std::string error;
  auto front_end = zf::HeadlessFrontEnd::from_script("", out, error);
  FUZZ_CHECK(front_end.has_value());
  zf::Clock clock(true);
  std::vector<zf::SoundEvent> queued;
  zf::Sound sound(std::make_unique<RecordingSink>(queued), clock, [&] { front_end->bell(); });
  sound.play(first);
  FUZZ_CHECK(queued.size() == after_first);
  FUZZ_CHECK(sound.state().background == background_after_first);
  const double first_seconds = total_seconds(queued);
  if (!background_after_first) FUZZ_CHECK(std::fabs(clock.now() - first_seconds) < 1e-6);
  sound.play(second);
  FUZZ_CHECK(queued == parsed);
  FUZZ_CHECK(sound.state().tempo == state.tempo && sound.state().octave == state.octave &&
             sound.state().length == state.length && sound.state().background == state.background);
  FUZZ_CHECK(clock.now() >= 0 && clock.now() <= total_seconds(queued) + 1e-6);
  if (!state.background) FUZZ_CHECK(std::fabs(clock.now() - total_seconds(queued)) < 1e-6);
  return 0;
}
