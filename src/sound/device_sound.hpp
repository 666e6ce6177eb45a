#pragma once
// Sound through the system's audio device.
#include <memory>

#include "sound/sound_sink.hpp"

namespace zf {

// nullptr when no audio device can be opened.
std::unique_ptr<SoundSink> make_device_sink();

}  // namespace zf
