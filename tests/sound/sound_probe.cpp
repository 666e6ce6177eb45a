/*
 * Gives the sound tests their own measure of what was played, apart from the code under test.
 * Captured WAV bytes become samples, the samples are split into non-zero stretches, and each
 * stretch gets a frequency from its sign changes. A second path works out a music string's
 * duration from its notation alone. The recording sink and the rig replace the real device and
 * clock, so waits can be checked against virtual time.
 */
#include "sound/sound_probe.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "frame/tunes.hpp"

namespace zf::test {

namespace {

// Building the value byte by byte makes it independent of the host's byte order, and the unsigned
// char casts stop bytes of 0x80 and above from being sign-extended. The caller must make sure four
// bytes exist at the offset.
std::uint32_t le32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t le16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    static_cast<unsigned char>(b[at + 1]) << 8);
}

HeadlessFrontEnd no_keys(std::ostream& out) {
  std::string error;
  return std::move(*HeadlessFrontEnd::from_script("", out, error));
}

}  // namespace

std::optional<Wav> read_wav(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // A file that can't be opened leaves bytes empty and is turned away by this size check.
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
    return std::nullopt;
  }
  Wav wav;
  bool pcm16_mono = false;
  // Chunks begin after the 12-byte RIFF header, and each needs 8 bytes for its id and size before
  // it can be read.
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id = bytes.substr(at, 4);
    const std::size_t size = le32(bytes, at + 4);
    const std::size_t body = at + 8;
    if (body + size > bytes.size()) return std::nullopt;
    if (id == "fmt " && size >= 16) {
      // These fields are the format tag (1 for PCM), the channel count and the bits per sample.
      pcm16_mono =
          le16(bytes, body) == 1 && le16(bytes, body + 2) == 1 && le16(bytes, body + 14) == 16;
      wav.rate = static_cast<int>(le32(bytes, body + 4));
    } else if (id == "data") {
      // Samples can't be interpreted until a suitable format chunk has been seen, so a data chunk
      // that comes first is refused.
      if (!pcm16_mono) return std::nullopt;
      wav.samples.resize(size / 2);
      for (std::size_t i = 0; i < wav.samples.size(); ++i) {
        wav.samples[i] = static_cast<std::int16_t>(le16(bytes, body + 2 * i));
      }
      return wav;
    }
    // RIFF pads chunks to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
    at = body + size + (size & 1);
  }
  return std::nullopt;
}

std::vector<Stretch> sounding_stretches(const Wav& wav) {
  std::vector<Stretch> out;
  const auto& s = wav.samples;
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == 0) {
      ++i;
      continue;
    }
    // The current sample is non-zero, so the stretch grows by at least one and the outer loop
    // always advances. Samples 0, 5, -5, 0, 7 give [1, 3) and [4, 5).
    Stretch st{i, i};
    while (st.end < s.size() && s[st.end] != 0) ++st.end;
    out.push_back(st);
    i = st.end;
  }
  return out;
}

double crossing_frequency(const Wav& wav, const Stretch& stretch) {
  std::size_t first = 0;
  std::size_t last = 0;
  int crossings = 0;
  for (std::size_t i = stretch.begin + 1; i < stretch.end; ++i) {
    if ((wav.samples[i - 1] > 0) != (wav.samples[i] > 0)) {
      if (crossings == 0) first = i;
      last = i;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  // Measuring from first to last crossing leaves out the partial half-periods at the ends. Five
  // crossings over 441 samples at 44100 Hz are two periods in 0.01 seconds, or 200 Hz.
  return (crossings - 1) / 2.0 / wav.seconds(static_cast<double>(last - first));
}

// Expects well-formed notation, with a number above zero after each T, L and P.
double notated_seconds(std::string_view music, int& tempo, int& length) {
  std::size_t i = 0;
  auto number = [&]() {
    while (i < music.size() && music[i] == ' ') ++i;
    // -1 means no digits were found, which lets a note fall back on the current default length.
    int n = -1;
    while (i < music.size() && std::isdigit(static_cast<unsigned char>(music[i]))) {
      n = (n < 0 ? 0 : n) * 10 + (music[i++] - '0');
    }
    return n;
  };
  auto note_seconds = [&](int n) {
    double add = 240.0 / tempo / n;  // a whole note is four quarter notes
    double total = add;
    // Blanks are skipped here too, so dots set apart by spaces still lengthen the note.
    while (i < music.size() && (music[i] == '.' || music[i] == ' ')) {
      if (music[i++] == '.') total += (add /= 2);
    }
    return total;
  };
  double seconds = 0;
  while (i < music.size()) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(music[i++])));
    if (c == ' ') continue;
    if (c == 'T') {
      tempo = number();
    } else if (c == 'L') {
      length = number();
    } else if (c == 'O') {
      // The octave doesn't affect duration, but its digits must be consumed or the next pass would
      // report them as unknown notation.
      number();
    } else if (c == 'M') {
      ++i;
    } else if (c == 'P') {
      seconds += note_seconds(number());
    } else if (c >= 'A' && c <= 'G') {
      if (i < music.size() && (music[i] == '#' || music[i] == '+' || music[i] == '-')) ++i;
      const int n = number();
      seconds += note_seconds(n < 0 ? length : n);
    } else {
      ADD_FAILURE() << "notation the tests do not know: " << c;
      break;
    }
  }
  return seconds;
}

std::array<std::string, kTuneCount> program_tunes() {
  std::ostringstream out;
  // The console holds a pointer to the front end, so the front end is declared first and destroyed
  // last.
  HeadlessFrontEnd fe = no_keys(out);
  ConsoleSetup setup;
  setup.front_end = &fe;
  Console console(std::move(setup));
  Context ctx(console);
  load_tunes(ctx);
  return ctx.tunes;
}

// Must be called from inside a running test, since there is no current test info otherwise.
// Slashes, which occur in parameterized test names, would be read as folders and are replaced.
std::string temp_path(const std::string& tag) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name() + "_" + tag;
  std::replace(name.begin(), name.end(), '/', '_');
  return (std::filesystem::temp_directory_path() / ("zf_" + name)).string();
}

void RecordingSink::submit(const SoundEvent& event, double now) {
  log_.push_back({event, now});
  // A sound starts when the previous one ends, or now if the sink is idle. With end_ at 1.0, a
  // one-second sound queued at 0.5 moves it to 2.0, and one queued at 3.0 moves it to 4.0.
  end_ = std::max(end_, now) + event.ticks / kTicksPerSecond;
}

double RecordingSink::pending_seconds(double now) const { return std::max(0.0, end_ - now); }

// The bell callback captures this, so a rig has to stay where it was built.
SoundRig::SoundRig(std::unique_ptr<SoundSink> sink)
    : front_end_(no_keys(out_)), sound_(std::move(sink), clock_, [this] { front_end_->bell(); }) {}

}  // namespace zf::test
