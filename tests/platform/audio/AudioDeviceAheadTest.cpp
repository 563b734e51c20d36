#include "platform/audio/AudioModule.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

using namespace platform;

// A device opened on another thread reaches the module as one opened in place would, failure
// and its reason included. Not in the thread-sanitizer build: the sound system's own threads,
// which it cannot see into, start inside the device opening and read as races.
TEST(AudioDeviceAhead, ADeviceOpenedAheadComesWithItsError) {
    Log::Capture log;
    AudioModule::Config config;
    config.output = AudioOutput::Device;
    config.deviceName = "no such device here";
    config.openedAhead = AudioModule::openDeviceAhead(config.deviceName);
    AudioModule audio(config);
    EXPECT_TRUE(audio.silent());
    EXPECT_EQ(audio.output(), AudioOutput::Null);
    EXPECT_TRUE(log.contains("no audio output device 'no such device here'"));
}
