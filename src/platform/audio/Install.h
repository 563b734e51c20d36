#pragma once

#include "platform/audio/AudioModule.h"

namespace platform {

class Engine;

// Adds the audio module with this output, the sound-source type, and the loader of WAV clips
// from assets/audio (by name, any case). Synthesised clips are added by whoever composes the
// game, as resources.
AudioModule& installAudio(Engine& engine, const AudioModule::Config& config);

} // namespace platform
