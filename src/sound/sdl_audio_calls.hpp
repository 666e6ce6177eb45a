#pragma once
// The SDL calls the audio device sink makes, looked up in libSDL2 when sound first needs it.
#include <SDL.h>

#include <optional>

#include "system/shared_library.hpp"

#define ZF_SDL_AUDIO_CALLS(X) \
  X(SDL_Init)                 \
  X(SDL_Quit)                 \
  X(SDL_QuitSubSystem)        \
  X(SDL_SetHint)              \
  X(SDL_LogSetOutputFunction) \
  X(SDL_OpenAudioDevice)      \
  X(SDL_PauseAudioDevice)     \
  X(SDL_CloseAudioDevice)

namespace zf {

inline constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

struct SdlAudioCalls {
  ZF_SDL_AUDIO_CALLS(ZF_CALL_POINTER)
  SharedLibrary library;
};

// Every call, from the named library; nullopt when it cannot be loaded or lacks one of them.
std::optional<SdlAudioCalls> load_sdl_audio_calls(const char* soname = kSdlLibrary);

}  // namespace zf
