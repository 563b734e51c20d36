#pragma once

#include "platform/core/Math.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace platform {

class AudioClip;

// One OpenAL Soft device and context: a real output, or a loopback device that we pull mixed
// samples from (recordings and tests). Positions are in world space (x right, y up, z forward);
// the conversion to OpenAL's frame happens here.
class AlOutput {
public:
    // The named output, or the default one for "".
    static std::unique_ptr<AlOutput> openDevice(const std::string& name, std::string& error);
    static std::unique_ptr<AlOutput> openLoopback(int sampleRate, std::string& error);
    ~AlOutput();
    AlOutput(const AlOutput&) = delete;
    AlOutput& operator=(const AlOutput&) = delete;

    bool isLoopback() const { return loopback_; }
    int sampleRate() const { return rate_; }
    // Several engines may live in one process (tests): every call makes this context current.
    void makeCurrent();
    // False once the device has gone away (unplugged, server lost).
    bool connected();
    // Loopback only: mixes `frames` stereo frames into `out` (interleaved floats).
    void render(float* out, int frames);

    // A source, or 0 when the device has none left.
    unsigned newSource();
    void freeSource(unsigned source);
    struct SourceParams {
        Vec3 position{0, 0, 0};
        float gain = 1, pitch = 1, minDistance = 1;
        bool loop = false;
        bool spatial = true; // false: at the listener, whatever its position (music, interface)
    };
    void setSource(unsigned source, const SourceParams& p);
    void play(unsigned source, const std::shared_ptr<AudioClip>& clip, double offsetSeconds);
    void stop(unsigned source);
    bool sourcePlaying(unsigned source);
    void setListener(Vec3 position, Vec3 forward, Vec3 up, float gain);
    // Drops the buffers of clips nobody holds any more.
    void collectBuffers();

private:
    AlOutput() = default;
    bool setUp(std::string& error);
    unsigned bufferFor(const std::shared_ptr<AudioClip>& clip);

    ALCdevice_struct* device_ = nullptr;
    ALCcontext_struct* context_ = nullptr;
    bool loopback_ = false;
    int rate_ = 44100;
    struct Buffer {
        std::weak_ptr<AudioClip> clip;
        unsigned id = 0;
    };
    std::map<const AudioClip*, Buffer> buffers_;
    std::vector<unsigned> freeSources_;
};

} // namespace platform
