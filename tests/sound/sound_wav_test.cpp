// What the sound services put into a WAV capture, measured from the samples themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "sound/sound_probe.hpp"
#include "support/headless_run.hpp"
#include "support/small_disk.hpp"

namespace zf::test {
namespace {

// Plays what fill does into a WAV capture and reads it back.
template <typename Fill>
Wav capture(const std::string& tag, Fill fill) {
  const std::string path = temp_path(tag + ".wav");
  {
    SoundRig rig(make_wav_sink(path));
    fill(rig.sound());
    rig.sound().finish();
  }
  auto wav = read_wav(path);
  std::filesystem::remove(path);
  EXPECT_TRUE(wav.has_value()) << path;
  return wav ? *wav : Wav{};
}

double stretch_seconds(const Wav& wav, const Stretch& s) {
  return wav.seconds(static_cast<double>(s.end - s.begin));
}

TEST(SoundWav, BeepIs800Hertz) {
  const Wav wav = capture("beep", [](Sound& s) { s.beep(); });
  const auto stretches = sounding_stretches(wav);
  ASSERT_EQ(stretches.size(), 1u);
  EXPECT_NEAR(crossing_frequency(wav, stretches[0]), 800, 8);
  EXPECT_GT(stretch_seconds(wav, stretches[0]), 0.1);
  EXPECT_LT(stretch_seconds(wav, stretches[0]), 0.5);
}

TEST(SoundWav, ToneLastsItsTicks) {
  const Wav wav = capture("tone", [](Sound& s) { ASSERT_TRUE(s.tone(4000, 6)); });
  const auto stretches = sounding_stretches(wav);
  ASSERT_EQ(stretches.size(), 1u);
  EXPECT_NEAR(crossing_frequency(wav, stretches[0]), 4000, 40);
  EXPECT_NEAR(stretch_seconds(wav, stretches[0]), 6 / 18.2, 0.0005);
  EXPECT_EQ(stretches[0].begin, 0u);
}

TEST(SoundWav, NoteAOfOctavesTwoAndOne) {
  const Wav wav = capture("a", [](Sound& s) { s.play("T120 L4 O2 A P4 O1 A"); });
  const auto stretches = sounding_stretches(wav);
  ASSERT_EQ(stretches.size(), 2u);
  EXPECT_NEAR(crossing_frequency(wav, stretches[0]), 440, 4.4);
  EXPECT_NEAR(crossing_frequency(wav, stretches[1]), 220, 2.2);
}

TEST(SoundWav, DottedQuarterAtTempo120TakesThreeQuartersOfASecond) {
  const Wav wav = capture("dot", [](Sound& s) { s.play("T120 O2 C4. D4"); });
  const auto stretches = sounding_stretches(wav);
  ASSERT_EQ(stretches.size(), 2u);
  EXPECT_NEAR(wav.seconds(static_cast<double>(stretches[1].begin - stretches[0].begin)), 0.75,
              0.001);
}

TEST(SoundWav, ShortStringFrequenciesAndLengths) {
  // C E G of octave 2, G of octave 1 as a quarter, two sixteenths of D, a half-note C.
  const Wav wav = capture("phrase", [](Sound& s) { s.play("T150 L8 O2 C E G O1 G4 D16 D16 C2"); });
  const auto st = sounding_stretches(wav);
  ASSERT_EQ(st.size(), 7u);
  // The timer divisors' scale: C 264, E 330, G 396 in octave 2; G 198, D 148.5, C 132 in 1.
  const double expected_hz[] = {264.0, 330.0, 396.0, 198.0, 148.5, 148.5, 132.0};
  for (std::size_t i = 0; i < st.size(); ++i) {
    EXPECT_NEAR(crossing_frequency(wav, st[i]), expected_hz[i], expected_hz[i] * 0.01) << i;
  }
  // From each note's start to the next (the last to the end of the capture), in eighths.
  const double eighth = 60.0 / 150 / 2;
  const double expected_eighths[] = {1, 1, 1, 2, 0.5, 0.5, 4};
  for (std::size_t i = 0; i < st.size(); ++i) {
    const std::size_t next = i + 1 < st.size() ? st[i + 1].begin : wav.samples.size();
    EXPECT_NEAR(wav.seconds(static_cast<double>(next - st[i].begin)), expected_eighths[i] * eighth,
                0.001)
        << i;
    // Every note sounds the same share of its length.
    EXPECT_NEAR(stretch_seconds(wav, st[i]) / stretch_seconds(wav, st[0]), expected_eighths[i],
                0.01)
        << i;
  }
}

TEST(SoundWav, SoundsFollowEachOtherAndSilenceKeepsItsTime) {
  const Wav wav = capture("gap", [](Sound& s) {
    s.tone(1000, 9.1);  // half a second
    s.play("MB T120 P4 O2 A8");
  });
  const auto st = sounding_stretches(wav);
  ASSERT_EQ(st.size(), 2u);
  EXPECT_NEAR(stretch_seconds(wav, st[0]), 0.5, 0.0005);
  EXPECT_NEAR(crossing_frequency(wav, st[0]), 1000, 10);
  EXPECT_NEAR(wav.seconds(static_cast<double>(st[1].begin)), 1.0, 0.001);
}

TEST(SoundWav, StartUpTuneLastsTheSumOfItsNotes) {
  const std::string path = temp_path("startup.wav");
  const auto run = run_headless("", {"--sound", "wav:" + path});
  EXPECT_EQ(run.status, 2);  // the keys ran out at the ENTER pause
  const auto wav = read_wav(path);
  std::filesystem::remove(path);
  ASSERT_TRUE(wav.has_value());

  int tempo = 120;
  int length = 4;
  const double notated = notated_seconds(program_tunes()[0], tempo, length);

  const auto st = sounding_stretches(*wav);
  ASSERT_FALSE(st.empty());
  EXPECT_EQ(st.front().begin, 0u);
  EXPECT_NEAR(wav->length(), notated, 0.002);
  EXPECT_NEAR(st.size(), 25, 3);
  for (const Stretch& s : st) {
    const double hz = crossing_frequency(*wav, s);
    EXPECT_GT(hz, 128) << "octave 1 starts at 130.8 Hz";
    EXPECT_LT(hz, 500) << "octave 2 ends at 493.9 Hz";
  }
}

// A sound file that cannot take what was played tells why once it is finished: the WAV and
// the log on a private node of the full disk's device, and on a small disk that fills.
TEST(SoundFiles, AFileThatCannotBeWrittenWholeTellsWhy) {
  const std::string folder = temp_path("failing");
  std::filesystem::create_directories(folder);
  SmallDisk disk(16 * 1024);
  std::vector<std::string> targets;
  if (make_character_device(folder + "/full", 1, 7)) targets.push_back(folder + "/full");
  if (disk.mounted()) targets.push_back((disk / "tune").string());
  for (const std::string& path : targets) {
    for (const bool wav : {true, false}) {
      if (!wav && path != folder + "/full") continue;  // a log of one beep fits the small disk
      SCOPED_TRACE(path + (wav ? " wav" : " log"));
      auto sink = wav ? make_wav_sink(path) : make_log_sink(path);
      sink->submit(SoundEvent{800, 18.2}, 0);  // a second of sound: 88 KB of samples
      sink->finish();
      EXPECT_EQ(sink->failure(), path + ": No space left on device");
    }
  }
  auto sink = make_wav_sink(folder + "/fine.wav");
  sink->submit(SoundEvent{800, 18.2}, 0);
  sink->finish();
  EXPECT_EQ(sink->failure(), "");
  std::filesystem::remove_all(folder);
  if (targets.empty()) GTEST_SKIP() << "neither device nodes nor a small disk here";
}

}  // namespace
}  // namespace zf::test
