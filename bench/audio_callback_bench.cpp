// CPU time the audio callback spends per second of sound, with the program's tunes as input.
//   audio_callback_bench direct [seconds]  renders on a buffer, as the callback does
//   audio_callback_bench device [seconds]  plays through make_device_sink() in real time
//                                          (run with SDL_AUDIODRIVER=dummy for no hardware)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frame/context.hpp"
#include "frame/tunes.hpp"
#include "headless/headless_front_end.hpp"
#include "sound/device_sound.hpp"
#include "sound/music.hpp"
#include "sound/square_synth.hpp"

namespace {

constexpr int kRate = 44100;
constexpr std::size_t kBlock = 1024;  // the device's callback size

// The eleven tunes parsed in a row, as the queue receives them.
std::vector<zf::SoundEvent> tune_events() {
  std::ostringstream out;
  std::string error;
  auto front_end = zf::HeadlessFrontEnd::from_script("", out, error);
  zf::ConsoleSetup setup;
  setup.front_end = &*front_end;
  zf::Console console(std::move(setup));
  zf::Context ctx(console);
  zf::load_tunes(ctx);
  zf::MusicState state;
  std::vector<zf::SoundEvent> events;
  for (const auto& tune : ctx.tunes) zf::parse_music(tune, state, events);
  return events;
}

double cpu_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

void report(const char* mode, double sound_seconds, double cpu) {
  std::printf("%s: %.1f s of sound, %.4f s of CPU: %.4f%% of a core\n", mode, sound_seconds, cpu,
              100.0 * cpu / sound_seconds);
}

int run_direct(double seconds) {
  const auto events = tune_events();
  zf::SquareSynth synth(kRate);
  std::vector<std::int16_t> block(kBlock);
  const auto blocks = static_cast<std::size_t>(seconds * kRate / kBlock);
  std::size_t next = 0;
  long checksum = 0;
  const double start = cpu_seconds();
  for (std::size_t b = 0; b < blocks; ++b) {
    while (!synth.full()) synth.push(events[next++ % events.size()]);
    synth.render(block.data(), block.size());
    checksum += block[b % kBlock];
  }
  const double cpu = cpu_seconds() - start;
  report("direct", static_cast<double>(blocks * kBlock) / kRate, cpu);
  return checksum == 42 ? 1 : 0;  // keeps the rendering from being optimised away
}

int run_device(double seconds) {
  const auto events = tune_events();
  auto sink = zf::make_device_sink();
  if (!sink) {
    std::printf("device: no audio device could be opened (try SDL_AUDIODRIVER=dummy)\n");
    return 1;
  }
  std::size_t next = 0;
  const double start = cpu_seconds();
  const auto begin = std::chrono::steady_clock::now();
  const auto end = begin + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    // Keep about a second queued, as a tune would, and look again in 50 ms.
    while (!sink->full(0) && sink->pending_seconds(0) < 1.0) {
      sink->submit(events[next++ % events.size()], 0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  const double cpu = cpu_seconds() - start;
  sink.reset();
  report("device (whole process: SDL's audio thread and this feeder)", wall, cpu);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "direct";
  const double seconds = argc > 2 ? std::atof(argv[2]) : (mode == "device" ? 10.0 : 3600.0);
  if (!(seconds > 0)) {
    std::fprintf(stderr, "usage: audio_callback_bench direct|device [seconds]\n");
    return 64;
  }
  if (mode == "direct") return run_direct(seconds);
  if (mode == "device") return run_device(seconds);
  std::fprintf(stderr, "usage: audio_callback_bench direct|device [seconds]\n");
  return 64;
}
