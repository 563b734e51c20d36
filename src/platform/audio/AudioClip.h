#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// A mono sound held in memory as 16-bit PCM. Immutable once made, so one clip can be shared by
// every engine in the process (tests make many).
class AudioClip {
public:
    using Maker = std::function<std::vector<int16_t>()>;

    AudioClip(std::string name, int sampleRate, std::vector<int16_t> samples);
    // A clip of known length whose samples are made the first time anything asks for them
    // (from any thread, once): a run that plays nothing never pays for them. `make` must return
    // `sampleCount` samples; a different count is cut or padded with silence.
    AudioClip(std::string name, int sampleRate, size_t sampleCount, Maker make);
    // Converts from floats in -1..1 (clipped).
    static std::shared_ptr<AudioClip> fromFloats(std::string name, int sampleRate,
                                                 const std::vector<float>& samples);
    static std::vector<int16_t> pcm(const std::vector<float>& samples);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    // A deferred clip's stay valid until the next handOver().
    const std::vector<int16_t>& samples() const;
    // Gives the samples to `take`, an output that keeps a copy of its own. A deferred clip then
    // lets its own go, since they can be made again should anything else ask: a played clip
    // is held once, by the output.
    void handOver(const std::function<void(const std::vector<int16_t>&)>& take) const;
    size_t sampleCount() const { return sampleCount_; }
    // Whether the samples are held here (a deferred clip's are made on first use, and let go
    // when handed over).
    bool made() const;
    // Seconds at pitch 1.
    float length() const;

private:
    std::string name_;
    int sampleRate_;
    size_t sampleCount_;
    const Maker make_; // empty for a clip made whole
    mutable std::mutex making_;
    mutable std::atomic<bool> made_;
    mutable std::vector<int16_t> samples_;
};

} // namespace platform
