// The music macro parser: what it plays, how long, and where it stops.
#include <gtest/gtest.h>

#include <cmath>

#include "sound/music.hpp"
#include "sound/sound_probe.hpp"

namespace zf::test {
namespace {

// Counts tones and skips rests, which have frequency 0. A note that yields a tone and a silent
// tail therefore counts once.
int sounding(const std::vector<SoundEvent>& events) {
  int n = 0;
  for (const auto& e : events) n += e.frequency > 0 ? 1 : 0;
  return n;
}

// Rests are included, so the sum is a note's full notated length and not just the part that
// sounds.
double total_ticks(const std::vector<SoundEvent>& events) {
  double t = 0;
  for (const auto& e : events) t += e.ticks;
  return t;
}

TEST(MusicParser, PlaysAsFarAsValidAndStops) {
  struct Case {
    std::string music;
    bool valid;
    int notes;  // notes played before the parser stopped
  };
  // A number belongs to the command before it and is checked before that command has any effect:
  // "C 1234" plays nothing, while "CP0" plays the C and then stops at the bad rest. Notes before a
  // fault stay in the output.
  const Case cases[] = {
      {"", true, 0},
      {"     ", true, 0},
      {"CDE", true, 3},
      {"c d e", true, 3},
      {"T120L4O2A", true, 1},
      {"CD X E", false, 2},
      {"CDE Z", false, 3},
      {"C 16", true, 1},  // blanks are ignored: the number is C's length
      {"C 1234", false, 0},
      {"1234", false, 0},
      {"T99999999999999999999 C", false, 0},
      {"C99999999999999999999 D", false, 0},
      {"L99999999999999 C", false, 0},
      {"L0 C", false, 0},
      {"L65 C", false, 0},
      {"C0", false, 0},
      {"CP0", false, 1},
      {"CP", false, 1},
      {"O9 C", false, 0},
      {"O C", false, 0},
      {"O6 B", true, 1},
      {"O6 B+", false, 0},  // above the highest octave
      {"O0 C-", false, 0},  // below the lowest
      {"T31 C", false, 0},
      {"T256 C", false, 0},
      {"T255 C", true, 1},
      {"MX C", false, 0},
      {"MB C MF D", true, 2},
      {"C#D+E-", true, 3},
      {"C4.......... D", true, 2},
      {"#", false, 0},
      {std::string("C\0D", 3), false, 1},
      {"C\tD", false, 1},
      {"O3L 32B-CDCB-FDB-FDFE-", true, 12},  // the on-screen test's praise phrase
      {"O5L 64B-CDCB-FDB-FDFE-", true, 12},
  };
  // State and events start afresh for each case, so an octave or tempo set by one string can't
  // change the next.
  for (const Case& c : cases) {
    MusicState state;
    std::vector<SoundEvent> events;
    EXPECT_EQ(parse_music(c.music, state, events), c.valid) << c.music;
    EXPECT_EQ(sounding(events), c.notes) << c.music;

    // The sound queue plays the same prefix and goes on.
    std::vector<Queued> log;
    // The sink is never full and the clock is virtual, so even the strings played in the
    // foreground cost no real time.
    SoundRig rig(std::make_unique<RecordingSink>(log));
    rig.sound().play(c.music);
    // Sizes are compared over all events, rests included, so this is stricter than the note count
    // above.
    EXPECT_EQ(log.size(), events.size()) << c.music;
  }
}

TEST(MusicParser, LongStringsEnd) {
  std::string music = "T255 L64";
  // The index cycles through the seven letters. At T255 L64 a note lasts 240 / 255 / 64, about
  // 0.0147 seconds, so the 20000 notes stand for nearly five minutes of music that is only parsed,
  // not waited for.
  for (int i = 0; i < 20000; ++i) music += "CDEFGAB"[i % 7];
  MusicState state;
  std::vector<SoundEvent> events;
  EXPECT_TRUE(parse_music(music, state, events));
  EXPECT_EQ(sounding(events), 20000);
}

TEST(MusicParser, LengthsTempoAndDots) {
  struct Case {
    std::string music;
    double seconds;
  };
  // Each dot adds half of the previous addition: at T120, "C4.." is 0.5 + 0.25 + 0.125 = 0.875
  // seconds. For "T200 C4. D8" a quarter is 0.3, giving 0.45 + 0.15 = 0.6.
  const Case cases[] = {
      {"T120 C4", 0.5},     {"T60 C4", 1.0},      {"T120 C8", 0.25},      {"T120 C1", 2.0},
      {"T120 C4.", 0.75},   {"T120 C4..", 0.875}, {"T120 C4...", 0.9375}, {"T120 L2 C", 1.0},
      {"T120 L2 C8", 0.25}, {"T120 P4", 0.5},     {"T120 p8.", 0.375},    {"T240 L16 CDEF", 0.25},
      {"T200 C4. D8", 0.6}, {"T120 C 4 .", 0.75},
  };
  for (const Case& c : cases) {
    MusicState state;
    std::vector<SoundEvent> events;
    ASSERT_TRUE(parse_music(c.music, state, events)) << c.music;
    // Events are measured in ticks at 18.2 to the second, so half a second is 9.1 ticks.
    EXPECT_NEAR(total_ticks(events), c.seconds * 18.2, 1e-9) << c.music;
  }
}

TEST(MusicParser, RestsAreSilent) {
  MusicState state;
  std::vector<SoundEvent> events;
  ASSERT_TRUE(parse_music("T120 P4 p16", state, events));
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].frequency, 0);
  EXPECT_EQ(events[1].frequency, 0);
}

TEST(MusicParser, NoteFrequencies) {
  // The timer divisors make a scale tuned on A: C of octave 0 is 1193180 / 18078 = 66.0 Hz.
  struct Case {
    std::string music;
    double hertz;
  };
  // Accidentals may cross an octave boundary: C- of octave 2 is the B below it at 247.5 Hz, and B+
  // of octave 1 is the C above it at 264 Hz. A#, A+ and B- must all give the same pitch.
  const Case cases[] = {
      {"O0 C", 66.0},   {"O2 A", 440.0},  {"O1 A", 220.0},  {"O2 A#", 467.0},
      {"O2 A+", 467.0}, {"O2 B-", 467.0}, {"O2 C-", 247.5}, {"O1 B+", 264.0},
      {"O4 C", 1056.0}, {"O2 G", 396.0},  {"O2 E", 330.0},  {"O3 D", 594.0},
  };
  for (const Case& c : cases) {
    MusicState state;
    std::vector<SoundEvent> events;
    ASSERT_TRUE(parse_music(c.music, state, events)) << c.music;
    ASSERT_FALSE(events.empty()) << c.music;
    // The tolerance is relative, 0.1 percent, so it allows 0.44 Hz at 440 and about 1.06 Hz at
    // 1056.
    EXPECT_NEAR(events[0].frequency, c.hertz, c.hertz * 0.001) << c.music;
  }
}

TEST(MusicParser, StateCarriesFromStringToString) {
  MusicState state;
  EXPECT_EQ(state.tempo, 120);
  EXPECT_EQ(state.octave, 4);
  EXPECT_EQ(state.length, 4);
  EXPECT_FALSE(state.background);

  std::vector<SoundEvent> first;
  ASSERT_TRUE(parse_music("MB T200 L16 O1 C", state, first));
  // A separate vector keeps the first string's C out of the duration and frequency checked for the
  // A.
  std::vector<SoundEvent> second;
  ASSERT_TRUE(parse_music("A", state, second));
  EXPECT_TRUE(state.background);
  // A quarter at T200 is 0.3 seconds and a sixteenth 0.075, which makes 1.365 ticks.
  EXPECT_NEAR(total_ticks(second), 60.0 / 200 / 4 * 18.2, 1e-9);  // a sixteenth at T200
  EXPECT_NEAR(second[0].frequency, 220.0, 0.3);                   // A of octave 1

  // A string that fails halfway keeps what it set before the fault.
  std::vector<SoundEvent> third;
  // L8 and O2 take effect before the X stops the parser. T60 comes after it and is never reached,
  // so the tempo is still the 200 set by the first string.
  EXPECT_FALSE(parse_music("L8 O2 X T60", state, third));
  EXPECT_EQ(state.length, 8);
  EXPECT_EQ(state.octave, 2);
  EXPECT_EQ(state.tempo, 200);
}

}  // namespace
}  // namespace zf::test
