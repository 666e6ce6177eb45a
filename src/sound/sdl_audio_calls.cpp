/*
 * Fills a table of call pointers from the named library and returns it together with the library's
 * handle.
 */
#include "sound/sdl_audio_calls.hpp"

namespace zf {

std::optional<SdlAudioCalls> load_sdl_audio_calls(const char* soname) {
  SdlAudioCalls calls;
  calls.library = SharedLibrary(soname);
  if (!(ZF_SDL_AUDIO_CALLS(ZF_FIND_CALL) true)) return std::nullopt;
  return calls;
}

}  // namespace zf
