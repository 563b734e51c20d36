#include "platform/audio/AudioModule.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

using namespace platform;

// A device opened on another thread reaches the module as one opened in place would, failure
// and its reason included.
TEST(AudioDeviceThreads, ADeviceOpenedAheadComesWithItsError) {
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
