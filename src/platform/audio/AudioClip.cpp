/*
 * Holds mono 16-bit samples, either given whole or produced by a maker on first use. samples()
 * makes them under a lock, and handOver() passes them to a consumer and then frees those that can
 * be made again. Name, rate and count stay fixed throughout, so length() needs no samples.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace platform {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<int16_t> samples)
    : name_(std::move(name)), sampleRate_(sampleRate > 0 ? sampleRate : 44100),
      sampleCount_(samples.size()), made_(true), samples_(std::move(samples)) {}

AudioClip::AudioClip(std::string name, int sampleRate, size_t sampleCount, Maker make)
    : name_(std::move(name)), sampleRate_(sampleRate > 0 ? sampleRate : 44100),
      sampleCount_(sampleCount), make_(std::move(make)), made_(!make_) {}

std::vector<int16_t> AudioClip::pcm(const std::vector<float>& samples) {
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const float s = std::clamp(samples[i], -1.0f, 1.0f);
        // Scaling by 32767 keeps both ends in range: 1.0 gives 32767 and -1.0 gives -32767, where
        // 32768 would overflow at the top.
        out[i] = static_cast<int16_t>(std::lrint(s * 32767.0f));
    }
    return out;
}

std::shared_ptr<AudioClip> AudioClip::fromFloats(std::string name, int sampleRate,
                                                 const std::vector<float>& samples) {
    return std::make_shared<AudioClip>(std::move(name), sampleRate, pcm(samples));
}

const std::vector<int16_t>& AudioClip::samples() const {
    if (make_) {
        std::lock_guard<std::mutex> lock(making_);
        if (!made_) {
            samples_ = make_();
            samples_.resize(sampleCount_); // the length was promised before they were made
            made_ = true;
        }
    }
    return samples_;
}

// `take` runs after samples() has released the lock.
void AudioClip::handOver(const std::function<void(const std::vector<int16_t>&)>& take) const {
    take(samples());
    if (!make_) return;
    std::lock_guard<std::mutex> lock(making_);
    // Swapping with an empty vector frees the memory, which clear() would keep as capacity.
    std::vector<int16_t>().swap(samples_);
    made_ = false;
}

bool AudioClip::made() const {
    return made_;
}

float AudioClip::length() const {
    return static_cast<float>(sampleCount_) / static_cast<float>(sampleRate_);
}

} // namespace platform
