// The eleven tunes against their table: tempo, default length, octaves, notes, characters and
// the notation each one uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>

#include "sound/music.hpp"
#include "sound/sound_probe.hpp"

namespace zf::test {
namespace {

struct TuneRow {
  int tempo;
  int length;        // 0: sets none
  bool two_octaves;  // octaves 1-2, else 1 only
  int notes;
  int characters;
  std::string marks;  // . dots, s sixteenths, # sharps, - one flat, h half, w whole, 2 8 per-note
                      // lengths 2 and 8, r the rests p8 and P4
};

const TuneRow kRows[kTuneCount] = {
    {180, 8, true, 25, 50, ".s"},    {200, 8, true, 34, 62, "."},
    {200, 8, false, 31, 59, "s"},    {160, 8, true, 32, 76, "s"},
    {160, 8, false, 23, 49, ".sh"},  {160, 8, false, 27, 55, ".s"},
    {200, 8, true, 20, 50, "#.h"},   {220, 0, true, 38, 94, "#.28"},
    {250, 0, true, 40, 81, "#.w28"}, {240, 8, true, 36, 107, "#-.shr"},
    {160, 8, false, 36, 75, "s"},
};

bool has(const std::string& text, const char* pattern) {
  return std::regex_search(text, std::regex(pattern));
}

TEST(Tunes, EachFitsItsRow) {
  const auto tunes = program_tunes();
  // Octave 1 runs from C at 132.0 Hz to B at 247.5 Hz, octave 2 on to B at 495 Hz.
  const double low = 131;
  const double octave_two = 255;
  const double high = 496;
  for (int n = 0; n < kTuneCount; ++n) {
    const std::string& tune = tunes[n];
    const TuneRow& row = kRows[n];
    SCOPED_TRACE("tune " + std::to_string(n) + ": " + tune);

    const std::string head = "T" + std::to_string(row.tempo) +
                             (row.length ? " L" + std::to_string(row.length) : "") + " O1 ";
    EXPECT_EQ(tune.rfind(head, 0), 0u);
    EXPECT_FALSE(has(tune, "[^TLOABCDEFGPp0-9+#.\\- ]")) << "only T L O notes and rests";
    EXPECT_LE(std::abs(static_cast<int>(tune.size()) - row.characters), 5);

    MusicState state;
    state.length = 16;  // a length left by an earlier string
    std::vector<SoundEvent> events;
    ASSERT_TRUE(parse_music(tune, state, events));
    EXPECT_EQ(state.tempo, row.tempo);
    EXPECT_EQ(state.length, row.length ? row.length : 16);

    int notes = 0;
    bool in_octave_two = false;
    for (const SoundEvent& e : events) {
      if (e.frequency <= 0) continue;
      ++notes;
      EXPECT_GT(e.frequency, low);
      EXPECT_LT(e.frequency, row.two_octaves ? high : octave_two);
      in_octave_two = in_octave_two || e.frequency > octave_two;
    }
    EXPECT_LE(std::abs(notes - row.notes), 3) << notes << " notes";
    EXPECT_EQ(in_octave_two, row.two_octaves);

    // A few seconds each, counted with the eighth notes that follow any other tune.
    int tempo = 120;
    int length = 8;
    const double played = notated_seconds(tune, tempo, length);
    EXPECT_GT(played, 2.0);
    EXPECT_LT(played, 8.0);

    const std::string& m = row.marks;
    auto wants = [&](char c) { return m.find(c) != std::string::npos; };
    EXPECT_EQ(has(tune, "[A-G][+#-]?[0-9]*\\."), wants('.'));
    EXPECT_EQ(has(tune, "[A-G][+#-]?16"), wants('s'));
    EXPECT_EQ(has(tune, "[A-G][+#]"), wants('#'));
    EXPECT_EQ(std::count(tune.begin(), tune.end(), '-'), wants('-') ? 1 : 0);
    EXPECT_EQ(has(tune, "[A-G][+#-]?2(?![0-9])"), wants('h') || wants('2'));
    EXPECT_EQ(has(tune, "[A-G][+#-]?1(?![0-9])"), wants('w'));
    EXPECT_EQ(has(tune, "[A-G][+#-]?8"), wants('8'));
    EXPECT_EQ(has(tune, "[Pp]"), wants('r'));
    if (wants('r')) {
      EXPECT_NE(tune.find("p8"), std::string::npos);
      EXPECT_NE(tune.find("P4"), std::string::npos);
    }
  }
}

TEST(Tunes, PlainNotesOfTunesSevenAndEightTakeTheLengthInForce) {
  const auto tunes = program_tunes();
  for (const int n : {7, 8}) {
    for (const int in_force : {8, 32}) {
      MusicState state;
      state.length = in_force;
      std::vector<SoundEvent> events;
      ASSERT_TRUE(parse_music(tunes[n], state, events));
      int tempo = 120;
      int length = in_force;
      double ticks = 0;
      for (const auto& e : events) ticks += e.ticks;
      EXPECT_NEAR(ticks / 18.2, notated_seconds(tunes[n], tempo, length), 1e-6) << n;
    }
  }
}

}  // namespace
}  // namespace zf::test
