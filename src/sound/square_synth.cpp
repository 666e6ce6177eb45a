/*
 * Makes square wave samples and carries queued sounds from the program to the audio callback. push
 * fills a ring slot and then publishes it through written_; render copies a slot, releases it
 * through taken_ and adds the samples it made to played_. The event counters only grow, and their
 * remainder by the capacity picks the slot.
 */
#include "sound/square_synth.hpp"

#include <algorithm>
#include <cmath>

#include "text/rounding.hpp"

namespace zf {

namespace {
constexpr double kTurn = 4294967296.0;  // 2^32: one period of the phase
constexpr std::uint32_t kHalfTurn = 0x80000000u;
}  // namespace

std::uint32_t square_step(double frequency, int rate) {
  // The negated test also turns a NaN frequency into silence.
  if (!(frequency > 0) || frequency >= rate / 2.0) return 0;
  return static_cast<std::uint32_t>(round_to_long_long(frequency / rate * kTurn));
}

void render_square(std::int16_t* out, std::size_t count, std::uint32_t step, std::uint32_t& phase) {
  if (step == 0) {
    std::fill(out, out + count, std::int16_t{0});
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = phase < kHalfTurn ? kSquareLevel : static_cast<std::int16_t>(-kSquareLevel);
    // Unsigned overflow is the wrap to the next period: a step of 2^30 gives two high samples,
    // then two low ones.
    phase += step;
  }
}

std::uint64_t samples_for(double ticks, int rate) {
  if (!(ticks > 0)) return 0;
  return static_cast<std::uint64_t>(round_to_long_long(ticks / kTicksPerSecond * rate));
}

bool SquareSynth::full() const {
  return written_.load(std::memory_order_relaxed) - taken_.load(std::memory_order_acquire) >=
         kCapacity;
}

bool SquareSynth::push(const SoundEvent& event) {
  if (full()) return false;
  const std::uint64_t w = written_.load(std::memory_order_relaxed);
  ring_[w % kCapacity] = event;
  // Uses the same rounding as render, so both sample counts agree once the ring is drained. It is
  // raised before the event is published, so played_ cannot overtake it and the unsigned
  // difference in pending_seconds does not wrap.
  queued_ += samples_for(event.ticks, rate_);
  written_.store(w + 1, std::memory_order_release);
  return true;
}

double SquareSynth::pending_seconds() const {
  const std::uint64_t played = played_.load(std::memory_order_acquire);
  return static_cast<double>(queued_ - played) / rate_;
}

void SquareSynth::render(std::int16_t* out, std::size_t count) {
  std::uint64_t played = 0;
  std::size_t done = 0;
  while (done < count) {
    if (left_ == 0) {
      const std::uint64_t t = taken_.load(std::memory_order_relaxed);
      if (t == written_.load(std::memory_order_acquire)) {
        std::fill(out + done, out + count, std::int16_t{0});
        break;
      }
      // Read the slot before handing it back to the program.
      const SoundEvent event = ring_[t % kCapacity];
      taken_.store(t + 1, std::memory_order_release);
      left_ = samples_for(event.ticks, rate_);
      step_ = square_step(event.frequency, rate_);
      phase_ = 0;
      // A sound too short for one sample leaves left_ at 0, so the loop goes on to the next event.
      continue;
    }
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left_, count - done));
    render_square(out + done, n, step_, phase_);
    done += n;
    left_ -= n;
    played += n;
  }
  // Filler silence from an empty ring is not counted, as it was never part of queued_.
  if (played > 0) played_.fetch_add(played, std::memory_order_release);
}

}  // namespace zf
