#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "sound/sound_sink.hpp"
#include "sound/square_synth.hpp"
#include "text/rounding.hpp"

namespace zf {

namespace {

// The time line shared by the sinks: when the queued sound ends.
class TimelineSink : public SoundSink {
 public:
  double pending_seconds(double now) const override { return std::max(0.0, end_ - now); }

 protected:
  // Start time of a new sound of the given length, and moves the end on.
  double place(double seconds, double now) {
    const double start = std::max(now, end_);
    end_ = start + seconds;
    return start;
  }

 private:
  double end_ = 0;
};

// A sink that writes a file: the first failure of a write is kept, to be told at the end.
class FileSink : public TimelineSink {
 public:
  std::string failure() const override {
    return error_ == 0 ? std::string() : path_ + ": " + std::strerror(error_);
  }

 protected:
  explicit FileSink(const std::string& path, const char* mode)
      : path_(path), file_(std::fopen(path.c_str(), mode)) {
    if (!file_) error_ = errno;
  }
  // Keeps the reason when a write of the file failed.
  void note(bool written) {
    if (!written && error_ == 0) error_ = errno != 0 ? errno : EIO;
  }
  void close_file() {
    if (!file_) return;
    note(std::fclose(file_) == 0);
    file_ = nullptr;
  }

  std::string path_;
  std::FILE* file_;
  int error_ = 0;
};

class SilentSink final : public TimelineSink {
 public:
  explicit SilentSink(bool audible) : audible_(audible) {}
  void submit(const SoundEvent& event, double now) override {
    place(event.ticks / kTicksPerSecond, now);
  }
  bool audible() const override { return audible_; }

 private:
  bool audible_;
};

// Renders with the device's square wave; long sounds and silences go out in blocks.
class WavSink final : public FileSink {
 public:
  static constexpr int kRate = 44100;

  explicit WavSink(const std::string& path) : FileSink(path, "wb") {
    if (file_) write_header(0);
  }
  ~WavSink() override { finish(); }

  void submit(const SoundEvent& event, double now) override {
    const double seconds = event.ticks / kTicksPerSecond;
    const double start = place(seconds, now);
    const auto first = static_cast<std::uint64_t>(round_to_long_long(start * kRate));
    const auto last = static_cast<std::uint64_t>(round_to_long_long((start + seconds) * kRate));
    if (first > written_) emit(first - written_, 0);
    if (last > written_) emit(last - written_, square_step(event.frequency, kRate));
  }

  void finish() override {
    if (!file_) return;
    // A pipe cannot go back to the header: what it carries keeps the sizes of an open end.
    note(std::fflush(file_) == 0);
    if (std::fseek(file_, 0, SEEK_SET) == 0) {
      write_header(written_);
    } else {
      note(errno == ESPIPE);
    }
    close_file();
  }

 private:
  void emit(std::uint64_t count, std::uint32_t step) {
    std::uint32_t phase = 0;
    while (count > 0) {
      const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count, block_.size()));
      render_square(block_.data(), n, step, phase);
      if (file_) note(std::fwrite(block_.data(), sizeof(std::int16_t), n, file_) == n);
      written_ += n;
      count -= n;
    }
  }

  void put32(std::uint32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16),
                                static_cast<unsigned char>(v >> 24)};
    note(std::fwrite(b, 1, 4, file_) == 4);
  }
  void put16(std::uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    note(std::fwrite(b, 1, 2, file_) == 2);
  }
  void write_header(std::uint64_t samples) {
    // A RIFF file holds at most 4 GB; a longer run keeps its samples but caps the sizes.
    const std::uint64_t limit = std::numeric_limits<std::uint32_t>::max() - 36;
    const auto data_bytes = static_cast<std::uint32_t>(std::min(samples * 2, limit));
    note(std::fwrite("RIFF", 1, 4, file_) == 4);
    put32(36 + data_bytes);
    note(std::fwrite("WAVEfmt ", 1, 8, file_) == 8);
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(kRate);
    put32(kRate * 2);
    put16(2);
    put16(16);
    note(std::fwrite("data", 1, 4, file_) == 4);
    put32(data_bytes);
  }

  std::uint64_t written_ = 0;
  std::array<std::int16_t, 4096> block_{};
};

class LogSink final : public FileSink {
 public:
  explicit LogSink(const std::string& path) : FileSink(path, "w") {}
  ~LogSink() override { finish(); }

  void submit(const SoundEvent& event, double now) override {
    place(event.ticks / kTicksPerSecond, now);
    if (!file_) return;
    // Tenths of a tick rounded half up, so a quarter-second beep (4.55 ticks) reads 4.6.
    const double ticks = std::floor(event.ticks * 10 + 0.5) / 10;
    if (event.frequency > 0) {
      note(std::fprintf(file_, "tone %.0f Hz %.1f ticks\n", event.frequency, ticks) > 0);
    } else {
      note(std::fprintf(file_, "rest %.1f ticks\n", ticks) > 0);
    }
    note(std::fflush(file_) == 0);
  }
  void finish() override { close_file(); }
};

}  // namespace

std::unique_ptr<SoundSink> make_silent_sink(bool audible) {
  return std::make_unique<SilentSink>(audible);
}
std::unique_ptr<SoundSink> make_wav_sink(const std::string& path) {
  return std::make_unique<WavSink>(path);
}
std::unique_ptr<SoundSink> make_log_sink(const std::string& path) {
  return std::make_unique<LogSink>(path);
}

}  // namespace zf
