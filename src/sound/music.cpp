/*
 * Turns a music string into tones and rests measured in timer ticks, in one left-to-right pass. A
 * small cursor over the text hands out command letters, numbers and dots; the parse loop uses them
 * to change the caller's state or to append events. Since the state is changed in place, a tempo
 * or octave set in one string still holds in the next, and changes made before a failure stay.
 */
#include "sound/music.hpp"

#include <cctype>

namespace zf {

namespace {

// Index 9 (A) gives 1193180 / 10847, about 110 Hz, in octave 0; each octave up halves the divisor.
constexpr double kOctaveZeroDivisors[12] = {18078, 17016, 16070, 15225, 14463, 13559,
                                            12761, 12052, 11418, 10847, 10220, 9642};
constexpr int kMaxOctave = 6;

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  void skip_blanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }
  bool done() {
    skip_blanks();
    return pos_ >= text_.size();
  }
  char peek() {
    skip_blanks();
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }
  // At the end of the text this yields '\0' without advancing, so a lone trailing M falls into the
  // default case and is refused.
  char take() {
    const char c = peek();
    if (pos_ < text_.size()) ++pos_;
    return c;
  }
  // A whole number if digits follow; -1 when there are none; -2 when it is absurdly long.
  long number() {
    skip_blanks();
    long value = -1;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      value = (value < 0 ? 0 : value) * 10 + (text_[pos_] - '0');
      ++pos_;
      // Checked after each digit, so value cannot overflow however many digits follow.
      if (value > 1000000) return -2;
    }
    return value;
  }
  int dots() {
    int count = 0;
    skip_blanks();
    while (pos_ < text_.size() && text_[pos_] == '.') {
      ++count;
      ++pos_;
      skip_blanks();
    }
    return count;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Each dot adds half of the previous addition: at tempo 120, length 4 with one dot is 0.5 + 0.25 =
// 0.75 seconds, or 13.65 ticks. Tempo and length must not be zero.
double note_ticks(const MusicState& state, int length, int dots) {
  const double quarter_seconds = 60.0 / state.tempo;
  double addition = quarter_seconds * 4.0 / length;
  double seconds = addition;
  for (int i = 0; i < dots; ++i) {
    addition /= 2;
    seconds += addition;
  }
  return seconds * kTicksPerSecond;
}

// Semitone of a note letter above C, or -1.
int semitone_of(char letter) {
  // The position in the string is the semitone, with blanks holding the places of the sharps: D is
  // 2, F is 5. A blank must be excluded before the search, or it would be found at 1.
  constexpr std::string_view kScale = "C D EF G A B";
  const auto at = letter == ' ' ? std::string_view::npos : kScale.find(letter);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

double note_frequency(int octave, int semitone) {
  // Neither argument is checked, so callers must keep semitone within 0-11.
  const double divisor = kOctaveZeroDivisors[semitone] / static_cast<double>(1 << octave);
  return kTimerClock / divisor;
}

bool parse_music(std::string_view music, MusicState& state, std::vector<SoundEvent>& out) {
  Reader in(music);
  while (!in.done()) {
    const char command = static_cast<char>(std::toupper(static_cast<unsigned char>(in.take())));
    if (command == 'T') {
      const long n = in.number();
      if (n < 32 || n > 255) return false;
      state.tempo = static_cast<int>(n);
    } else if (command == 'L') {
      const long n = in.number();
      if (n < 1 || n > 64) return false;
      state.length = static_cast<int>(n);
    } else if (command == 'O') {
      const long n = in.number();
      if (n < 0 || n > kMaxOctave) return false;
      state.octave = static_cast<int>(n);
    } else if (command == '>') {
      // At either end of the range the octave simply stays put, whereas O with a number out of
      // range is an error.
      if (state.octave < kMaxOctave) ++state.octave;
    } else if (command == '<') {
      if (state.octave > 0) --state.octave;
    } else if (command == 'M') {
      const char mode = static_cast<char>(std::toupper(static_cast<unsigned char>(in.take())));
      switch (mode) {
        case 'B': state.background = true; break;
        case 'F': state.background = false; break;
        case 'N': state.articulation = 7.0 / 8.0; break;
        case 'L': state.articulation = 1.0; break;
        case 'S': state.articulation = 3.0 / 4.0; break;
        default: return false;
      }
    } else if (command == 'P') {
      // A rest needs its own number: without one, -1 fails the range check instead of falling back
      // to state.length.
      const long n = in.number();
      if (n < 1 || n > 64) return false;
      const int dots = in.dots();
      out.push_back({0, note_ticks(state, static_cast<int>(n), dots)});
    } else if (semitone_of(command) >= 0) {
      int semitone = semitone_of(command);
      const char accidental = in.peek();
      if (accidental == '+' || accidental == '#') {
        in.take();
        ++semitone;
      } else if (accidental == '-') {
        in.take();
        --semitone;
      }
      // Works on a copy, so an accidental that crosses an octave leaves the state alone: B+ in
      // octave 4 becomes C of octave 5 for this note only.
      int octave = state.octave;
      if (semitone < 0) {
        semitone += 12;
        --octave;
      } else if (semitone > 11) {
        semitone -= 12;
        ++octave;
      }
      if (octave < 0 || octave > kMaxOctave) return false;
      long length = in.number();
      // Only a missing number takes the default; an explicit 0 or the -2 for an overlong number is
      // refused below.
      if (length == -1) length = state.length;
      if (length < 1 || length > 64) return false;
      const int dots = in.dots();
      const double ticks = note_ticks(state, static_cast<int>(length), dots);
      const double sounding = ticks * state.articulation;
      out.push_back({note_frequency(octave, semitone), sounding});
      // The silent share follows as a rest, keeping the full note length: 9.1 ticks at 7/8 sound
      // for 7.9625 and rest for 1.1375. At articulation 1 no rest is added.
      if (ticks > sounding) out.push_back({0, ticks - sounding});
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace zf
