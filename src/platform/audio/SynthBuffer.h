#pragma once

#include "platform/audio/Biquad.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

// The shape of one synthesised note: envelope, harmonic mix, vibrato and pitch glide.
struct Tone {
    float attack = 0.005f; // s; a smooth rise, never a step (a step clicks)
    float decay = 0;       // s, exponential time constant; 0 holds the level
    float release = 0.04f; // s, a smooth fall at the note's end
    std::array<float, 6> harmonics{1, 0, 0, 0, 0, 0};
    float vibratoHz = 0, vibratoCents = 0;
    float glideTo = 0; // Hz reached at the note's end (exponential glide); 0: none
};

// A mono buffer that notes and noise are mixed into. A looping buffer wraps what runs past its
// end back to its start, so tails carry across the loop point and it joins without a click.
class SynthBuffer {
public:
    SynthBuffer(int rate, double seconds, bool loop);
    // Samples in a buffer of that rate and length.
    static size_t frames(int rate, double seconds);

    int rate() const { return rate_; }
    double seconds() const { return static_cast<double>(data_.size()) / rate_; }
    std::vector<float>& data() { return data_; }

    void note(double start, double duration, float freq, float amp, const Tone& tone);
    // Noise through `filter`, shaped by the envelope of `tone` (its harmonics are unused).
    void noise(double start, double duration, float amp, const Tone& tone, Biquad filter,
               uint32_t seed);
    // Noise over the whole buffer, filtered so it repeats seamlessly, times gain(t).
    void noiseBed(float amp, std::vector<Biquad> filters, const std::function<float(double)>& gain,
                  uint32_t seed);

    // Scales to the RMS target, but never above the peak ceiling.
    void normalise(float targetRms, float peakCeiling);

    static float envelope(double t, double duration, const Tone& tone);
    static float sine(double cycles); // sin(2π·cycles) from a table

private:
    // Mixes `value` into the sample at `index`: a looping buffer wraps it, any other drops what
    // falls outside. Nothing is shared between buffers, so each synthesis thread owns its own.
    void add(int64_t index, float value);

    int rate_;
    bool loop_;
    std::vector<float> data_;
};

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
float midiHz(float note);

} // namespace platform
