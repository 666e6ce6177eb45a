#pragma once
// The music macro language: T tempo, L length, O octave, notes A-G with + # - and lengths and
// dots, P/p rests, MB/MF and the articulation commands, blanks. Parsing turns a string into
// tones and rests and carries the player state from one string to the next.
#include <string_view>
#include <vector>

namespace zf {

inline constexpr double kTicksPerSecond = 18.2;
inline constexpr double kTimerClock = 1193180.0;

// One queued sound: a tone of frequency hertz, or a rest when frequency is 0.
struct SoundEvent {
  double frequency = 0;
  double ticks = 0;
  bool operator==(const SoundEvent&) const = default;
};

struct MusicState {
  int tempo = 120;
  int octave = 4;
  int length = 4;
  bool background = false;
  double articulation = 7.0 / 8.0;  // share of a note that sounds (MN; ML 1, MS 3/4)
};

// Frequency of semitone 0-11 (C to B) of octave 0-6, from the timer divisors.
double note_frequency(int octave, int semitone);

// Appends the sounds of music to out and updates state. Stops at the first thing that is not
// valid music and returns false then; what came before it is kept.
bool parse_music(std::string_view music, MusicState& state, std::vector<SoundEvent>& out);

}  // namespace zf
