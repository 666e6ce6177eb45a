#pragma once
// The square wave of a PC speaker. SquareSynth is the sound queue behind the audio device: the
// program pushes tones and rests into a fixed ring, the audio callback renders them. One
// producer and one consumer, no locks and no allocation, so the callback never waits.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "sound/music.hpp"

namespace zf {

inline constexpr std::int16_t kSquareLevel = 6000;

// Phase advance per sample (a full turn is 2^32) for a tone of frequency hertz; 0 (silence) for
// a rest and for tones too high for the sample rate to carry.
std::uint32_t square_step(double frequency, int rate);
// Writes count samples of the square wave with the given step, carrying phase on.
void render_square(std::int16_t* out, std::size_t count, std::uint32_t step, std::uint32_t& phase);
// Samples a sound of the given ticks lasts at rate.
std::uint64_t samples_for(double ticks, int rate);

class SquareSynth {
 public:
  // Room for several long tunes: the program never waits on a background tune.
  static constexpr std::size_t kCapacity = 2048;

  explicit SquareSynth(int rate) : rate_(rate) {}
  SquareSynth(const SquareSynth&) = delete;
  SquareSynth& operator=(const SquareSynth&) = delete;

  // Program side.
  bool full() const;
  // False (nothing queued) when the ring is full.
  bool push(const SoundEvent& event);
  // Seconds of queued sound the callback has not rendered yet.
  double pending_seconds() const;

  // Callback side: the next count samples; silence once the ring has run dry.
  void render(std::int16_t* out, std::size_t count);

  int rate() const { return rate_; }

 private:
  const int rate_;
  std::array<SoundEvent, kCapacity> ring_{};
  alignas(64) std::atomic<std::uint64_t> written_{0};  // events pushed
  alignas(64) std::atomic<std::uint64_t> taken_{0};    // events the callback has taken
  alignas(64) std::atomic<std::uint64_t> played_{0};   // samples rendered from events
  std::uint64_t queued_ = 0;                           // program side: samples pushed
  // Callback side: what is left of the sound being rendered.
  std::uint64_t left_ = 0;
  std::uint32_t step_ = 0;
  std::uint32_t phase_ = 0;

  static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
};

}  // namespace zf
