#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A mono sound held in memory as 16-bit PCM. Immutable once made, so one clip can be shared by
// every engine in the process (tests make many).
class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, std::vector<int16_t> samples);
    // Converts from floats in -1..1 (clipped).
    static std::shared_ptr<AudioClip> fromFloats(std::string name, int sampleRate,
                                                 const std::vector<float>& samples);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    const std::vector<int16_t>& samples() const { return samples_; }
    size_t sampleCount() const { return samples_.size(); }
    // Seconds at pitch 1.
    float length() const;

private:
    std::string name_;
    int sampleRate_;
    std::vector<int16_t> samples_;
};

} // namespace platform
