// The audio device's square-wave synthesizer, driven the way the audio callback drives it, and
// the device sink opened on SDL's dummy driver (a device with no hardware) and on none.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "sound/device_sound.hpp"
#include "sound/sound_probe.hpp"
#include "sound/square_synth.hpp"

namespace zf::test {
namespace {

constexpr int kRate = 44100;

// Renders what the synth holds, in callback-sized blocks, until seconds of samples are out.
Wav render(SquareSynth& synth, double seconds, std::size_t block = 1024) {
  Wav wav;
  wav.rate = synth.rate();
  wav.samples.resize(static_cast<std::size_t>(seconds * synth.rate()));
  for (std::size_t at = 0; at < wav.samples.size(); at += block) {
    synth.render(wav.samples.data() + at, std::min(block, wav.samples.size() - at));
  }
  return wav;
}

TEST(SquareSynth, RendersTonesAndRestsInOrder) {
  SquareSynth synth(kRate);
  ASSERT_TRUE(synth.push({440, 9.1}));    // half a second
  ASSERT_TRUE(synth.push({0, 4.55}));     // a quarter of silence
  ASSERT_TRUE(synth.push({1000, 1.82}));  // a tenth
  const Wav wav = render(synth, 1.0, 333);
  const auto st = sounding_stretches(wav);
  ASSERT_EQ(st.size(), 2u);
  EXPECT_EQ(st[0].begin, 0u);
  EXPECT_EQ(st[0].end, 22050u);
  EXPECT_NEAR(crossing_frequency(wav, st[0]), 440, 2);
  EXPECT_EQ(st[1].begin, 22050u + 11025u);
  EXPECT_EQ(st[1].end - st[1].begin, 4410u);
  EXPECT_NEAR(crossing_frequency(wav, st[1]), 1000, 5);
  EXPECT_EQ(synth.pending_seconds(), 0);
}

TEST(SquareSynth, BlockSizeDoesNotChangeTheWave) {
  SquareSynth whole(kRate);
  SquareSynth pieces(kRate);
  for (SquareSynth* s : {&whole, &pieces}) {
    s->push({523.3, 3});
    s->push({659.3, 2.5});
    s->push({0, 1});
    s->push({784, 4});
  }
  EXPECT_EQ(render(whole, 0.7, 30870).samples, render(pieces, 0.7, 97).samples);
}

TEST(SquareSynth, PendingCountsWhatIsNotRenderedYet) {
  SquareSynth synth(kRate);
  EXPECT_EQ(synth.pending_seconds(), 0);
  synth.push({500, 18.2});
  synth.push({0, 9.1});
  EXPECT_NEAR(synth.pending_seconds(), 1.5, 1e-6);
  render(synth, 0.25);
  EXPECT_NEAR(synth.pending_seconds(), 1.25, 1e-6);
  render(synth, 2.0);
  EXPECT_EQ(synth.pending_seconds(), 0);
}

TEST(SquareSynth, FullRingRefusesUntilTheCallbackTakesOne) {
  SquareSynth synth(kRate);
  for (std::size_t i = 0; i < SquareSynth::kCapacity; ++i) {
    ASSERT_FALSE(synth.full()) << i;
    ASSERT_TRUE(synth.push({200, 0.0182}));  // 44 samples each
  }
  EXPECT_TRUE(synth.full());
  EXPECT_FALSE(synth.push({300, 1}));
  std::int16_t block[10];
  synth.render(block, 10);  // takes the first tone
  EXPECT_FALSE(synth.full());
  EXPECT_TRUE(synth.push({300, 1}));
  EXPECT_TRUE(synth.full());
}

TEST(SquareSynth, TonesAboveWhatTheRateCarriesAreSilentButKeepTheirTime) {
  SquareSynth synth(kRate);
  synth.push({30000, 1.82});
  synth.push({440, 1.82});
  const Wav wav = render(synth, 0.3);
  const auto st = sounding_stretches(wav);
  ASSERT_EQ(st.size(), 1u);
  EXPECT_EQ(st[0].begin, 4410u);
}

TEST(SquareSynth, DryRingGivesSilence) {
  SquareSynth synth(kRate);
  std::int16_t block[64];
  std::fill(std::begin(block), std::end(block), std::int16_t{99});
  synth.render(block, 64);
  for (const std::int16_t s : block) EXPECT_EQ(s, 0);
}

// Sets SDL's audio driver for one test and puts the old setting back.
class AudioDriver {
 public:
  explicit AudioDriver(const char* name) {
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
    setenv("SDL_AUDIODRIVER", name, 1);
  }
  ~AudioDriver() {
    if (old_.empty()) {
      unsetenv("SDL_AUDIODRIVER");
    } else {
      setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
    }
  }

 private:
  std::string old_;
};

TEST(DeviceSound, DummyDevicePlaysTheQueueAndCloses) {
  AudioDriver driver("dummy");
  auto sink = make_device_sink();
  ASSERT_NE(sink, nullptr);
  EXPECT_TRUE(sink->audible());
  EXPECT_FALSE(sink->full(0));
  sink->submit({440, 3.64}, 0);  // 0.2 s
  sink->submit({0, 1.82}, 0);
  EXPECT_GT(sink->pending_seconds(0), 0.2);
  EXPECT_LE(sink->pending_seconds(0), 0.3);
  // The dummy device takes samples at the real rate.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (sink->pending_seconds(0) > 0 && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(sink->pending_seconds(0), 0);
  sink->finish();
  sink->finish();
  sink.reset();

  // And it opens again after being closed.
  auto again = make_device_sink();
  EXPECT_NE(again, nullptr);
}

TEST(DeviceSound, NoDeviceGivesNothing) {
  AudioDriver driver("no-such-driver");
  EXPECT_EQ(make_device_sink(), nullptr);
}

}  // namespace
}  // namespace zf::test
