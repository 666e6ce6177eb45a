/*
 * Plays sound events through SDL's default output device. Submitted events go into a square-wave
 * synth, and SDL's audio callback draws samples from it, so playing goes on while the program does
 * other things. The sink is handed out only once its device is open; a missing library or device
 * gives a null pointer instead.
 */
#include "sound/device_sound.hpp"

#include <cstdint>
#include <utility>

#include "sound/sdl_audio_calls.hpp"
#include "sound/square_synth.hpp"

namespace zf {

namespace {

constexpr int kRate = 44100;
constexpr Uint16 kBufferSamples = 1024;  // about 23 ms between callbacks

// SDL's own messages would land on the terminal screen.
void discard_log(void*, int, SDL_LogPriority, const char*) {}

class DeviceSink final : public SoundSink {
 public:
  explicit DeviceSink(SdlAudioCalls sdl) : sdl_(std::move(sdl)), synth_(kRate) {}
  ~DeviceSink() override { finish(); }

  // Opens the default output device; false when there is none.
  bool open() {
    subsystem_ = true;  // SDL_Quit is due even after a failed start
    if (sdl_.SDL_Init(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kBufferSamples;
    want.callback = &DeviceSink::callback;
    // The callback gets this raw pointer, so the sink must stay at its address while the device is
    // open; make_device_sink creates it on the heap for good.
    want.userdata = this;
    SDL_AudioSpec have{};
    // A null name asks for the default device. With no changes allowed, SDL converts where needed
    // and the callback still gets mono 16-bit samples at kRate.
    device_ = sdl_.SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) return false;
    // SDL opens devices paused, so without this call the callback would not run.
    sdl_.SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void submit(const SoundEvent& event, double) override { synth_.push(event); }
  double pending_seconds(double) const override { return synth_.pending_seconds(); }
  bool full(double) const override { return synth_.full(); }

  // Closes the device before shutting SDL down, so no callback can reach the synth afterwards. The
  // cleared fields make a second call, such as the destructor's, do nothing.
  void finish() override {
    if (device_ != 0) sdl_.SDL_CloseAudioDevice(device_);  // waits for a running callback
    device_ = 0;
    if (subsystem_) {
      sdl_.SDL_QuitSubSystem(SDL_INIT_AUDIO);
      sdl_.SDL_Quit();
    }
    subsystem_ = false;
  }

 private:
  static void callback(void* userdata, Uint8* stream, int bytes) {
    auto* self = static_cast<DeviceSink*>(userdata);
    // SDL counts in bytes and the synth in samples: 2048 bytes are 1024 samples.
    self->synth_.render(reinterpret_cast<std::int16_t*>(stream),
                        static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
  }

  SdlAudioCalls sdl_;
  SquareSynth synth_;
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
};

}  // namespace

std::unique_ptr<SoundSink> make_device_sink() {
  auto sdl = load_sdl_audio_calls();
  if (!sdl) return nullptr;  // no libSDL2: no device either
  // The log function and the hints are set before open() starts SDL, so they already hold during
  // the start.
  sdl->SDL_LogSetOutputFunction(&discard_log, nullptr);
  sdl->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  sdl->SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "ZANDERFELL");
  sdl->SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "tunes");
  auto sink = std::make_unique<DeviceSink>(std::move(*sdl));
  // On failure the sink is destroyed here, and its destructor shuts SDL down again.
  if (!sink->open()) return nullptr;
  return sink;
}

}  // namespace zf
