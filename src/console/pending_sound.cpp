/*
 * Yields a null sink, so callers must test for it.
 */
#include "console/device_sound.hpp"

namespace zf {

std::unique_ptr<SoundSink> make_device_sink() { return nullptr; }

}  // namespace zf
