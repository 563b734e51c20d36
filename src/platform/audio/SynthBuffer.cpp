/*
 * Synthesises notes and filtered noise by adding samples into one mono buffer, so calls can
 * overlap freely and normalise() belongs after the last of them. Sines come from a shared
 * interpolated table, and notes build their harmonics from a single table phase. In a looping
 * buffer, positions past the end wrap to the start; otherwise they are dropped.
 */
#include "platform/audio/SynthBuffer.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr int kTableSize = 4096;

// The extra entry closes the cycle, so interpolation can read i + 1 at the last step.
const std::array<float, kTableSize + 1>& sineTable() {
    static const auto table = [] {
        std::array<float, kTableSize + 1> t{};
        for (int i = 0; i <= kTableSize; ++i)
            t[i] = static_cast<float>(std::sin(2.0 * M_PI * i / kTableSize));
        return t;
    }();
    return table;
}

uint32_t xorshift(uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

float whiteNoise(uint32_t& s) {
    // Dividing by 2^31 and subtracting 1 maps the 32-bit state onto about -1..1.
    return static_cast<float>(xorshift(s)) / 2147483648.0f - 1.0f;
}

const float* const kSine = sineTable().data();

// sin(2π·p) for p in [0, 1).
inline float sineUnit(float p) {
    const float pos = p * kTableSize;
    int i = static_cast<int>(pos);
    if (i >= kTableSize) i = 0; // p rounded up to 1
    const float frac = pos - static_cast<float>(i);
    return kSine[i] + (kSine[i + 1] - kSine[i]) * frac;
}

// A smooth 0..1 ramp (raised cosine): no corner at either end.
float smoothRamp(double x) {
    if (x >= 1) return 1;
    if (x <= 0) return 0;
    // For x in 0..1 the table argument runs from 0.25 to 0.75, inside the range sineUnit accepts;
    // x = 0.5 gives 0.5.
    return 0.5f - 0.5f * sineUnit(static_cast<float>(0.25 + 0.5 * x)); // cos(πx)
}

} // namespace

float midiHz(float note) {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

float SynthBuffer::sine(double cycles) {
    // The cast truncates towards zero, so -0.25 cycles leaves -0.25 and is then moved up to 0.75.
    double f = cycles - static_cast<double>(static_cast<int64_t>(cycles));
    if (f < 0) f += 1;
    const double pos = f * kTableSize;
    const int i = std::min(static_cast<int>(pos), kTableSize - 1);
    const float frac = static_cast<float>(pos - i);
    const auto& t = sineTable();
    return t[i] + (t[i + 1] - t[i]) * frac;
}

SynthBuffer::SynthBuffer(int rate, double seconds, bool loop)
    : rate_(rate), loop_(loop), data_(frames(rate, seconds)) {}

size_t SynthBuffer::frames(int rate, double seconds) {
    // At least one sample, so the wrapping modulo never divides by zero.
    return static_cast<size_t>(std::max(1.0, seconds * rate));
}

void SynthBuffer::add(int64_t index, float value) {
    const auto n = static_cast<int64_t>(data_.size());
    // The second modulo handles negative indices: with n = 10, -3 becomes 7, as does 17.
    if (loop_)
        data_[static_cast<size_t>(((index % n) + n) % n)] += value;
    else if (index >= 0 && index < n)
        data_[static_cast<size_t>(index)] += value;
}

// The factors multiply, so a note shorter than attack plus release never reaches full level: with
// all three at 0.1 s, the middle gets 0.5 × 0.5 = 0.25.
float SynthBuffer::envelope(double t, double duration, const Tone& tone) {
    float e = tone.attack > 0 ? smoothRamp(t / tone.attack) : 1.0f;
    if (tone.decay > 0) e *= static_cast<float>(std::exp(-t / tone.decay));
    if (tone.release > 0) e *= smoothRamp((duration - t) / tone.release);
    return e;
}

void SynthBuffer::note(double start, double duration, float freq, float amp, const Tone& tone) {
    const int64_t first = std::llround(start * rate_);
    int64_t count = std::llround(duration * rate_);
    // For example, attack 0.005 and decay 0.1 end the note after 0.935 s at the latest.
    if (tone.decay > 0) // below -80 dB the rest is inaudible; skip it (synthesis is timed)
        count = std::min<int64_t>(count, std::llround((tone.attack + 9.3 * tone.decay) * rate_));
    const double dt = 1.0 / rate_;
    // Per-sample ratios instead of exp/pow per sample.
    const double glideStep =
        tone.glideTo > 0 ? std::pow(tone.glideTo / freq, 1.0 / (duration * rate_)) : 1.0;
    const double decayStep = tone.decay > 0 ? std::exp(-dt / tone.decay) : 1.0;
    // Cents become a relative frequency swing: 50 cents give about 0.029, or 2.9% either way.
    const double vibDepth = tone.vibratoCents / 1200.0 * M_LN2;
    Tone shape = tone;
    shape.decay = 0; // applied through decayStep
    const int64_t attackEnd = std::llround(tone.attack * rate_);
    const int64_t releaseStart = std::llround((duration - tone.release) * rate_);
    // The higher end of a glide decides which harmonics stay. At 44100 the limit is 14700 Hz, so a
    // 4000 Hz note keeps at most three.
    const double maxFreq = std::max<double>(freq, tone.glideTo);
    int top = 0;
    for (size_t h = 0; h < tone.harmonics.size(); ++h)
        // Harmonics above a third of the rate are left out: they would alias and hiss.
        if (tone.harmonics[h] != 0 && maxFreq * static_cast<double>(h + 1) < rate_ / 3.0)
            top = static_cast<int>(h) + 1;
    const auto n = static_cast<int64_t>(data_.size());
    int64_t idx = first;
    // Wrapped once here, the index needs only a single subtraction at each later pass of the end.
    if (loop_) idx = ((idx % n) + n) % n;
    double phase = 0, f = freq, level = amp, vibPhase = 0;
    const double vibStep = tone.vibratoHz * dt;
    const int64_t vibRampEnd = std::llround(0.15 * rate_);
    for (int64_t i = 0; i < count; ++i, ++idx) {
        if (idx >= n) {
            if (!loop_) break;
            idx -= n;
        }
        double fi = f;
        if (vibDepth > 0) {
            // Vibrato fades in over 0.15 s, as a player's would.
            const double ramp = i < vibRampEnd ? static_cast<double>(i) / vibRampEnd : 1.0;
            fi *= 1.0 + vibDepth * ramp * sineUnit(static_cast<float>(vibPhase));
            vibPhase += vibStep;
            if (vibPhase >= 1) vibPhase -= 1;
        }
        phase += fi * dt;
        if (phase >= 1) phase -= 1;
        if (phase >= 1) phase = 0; // float rounding guard for the table index
        f *= glideStep;
        // The level is read before it decays, so the first sample gets the full amplitude.
        const double lv = level;
        level *= decayStep;
        // Samples before the buffer's start are skipped only after phase and level have advanced,
        // so the note enters in the state it would have reached.
        if (idx < 0) continue;
        // Harmonic k+1 from k and k-1: sin((k+1)x) = 2cos(x)sin(kx) - sin((k-1)x).
        const auto p = static_cast<float>(phase);
        // The cosine is the sine a quarter cycle ahead, wrapped to stay below 1: phase 0.8 reads
        // 0.05.
        const float s1 = sineUnit(p), c2 = 2 * sineUnit(p < 0.75f ? p + 0.25f : p - 0.75f);
        float prev = 0, cur = s1, sum = tone.harmonics[0] * s1;
        for (int h = 1; h < top; ++h) {
            const float next = c2 * cur - prev;
            prev = cur;
            cur = next;
            sum += tone.harmonics[h] * next;
        }
        float e = static_cast<float>(lv);
        // Between attack and release both ramps are 1, so the envelope call can be skipped there.
        if (i < attackEnd || i >= releaseStart)
            e *= envelope(static_cast<double>(i) * dt, duration, shape);
        data_[static_cast<size_t>(idx)] += e * sum;
    }
}

void SynthBuffer::noise(double start, double duration, float amp, const Tone& tone, Biquad filter,
                        uint32_t seed) {
    const int64_t first = std::llround(start * rate_);
    const int64_t count = std::llround(duration * rate_);
    // A zero state would stay zero forever, so the lowest bit is forced on; seeds 2 and 3 thus
    // give the same noise.
    uint32_t s = seed | 1u;
    for (int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate_;
        add(first + i, amp * envelope(t, duration, tone) * filter.process(whiteNoise(s)));
    }
}

void SynthBuffer::noiseBed(float amp, std::vector<Biquad> filters,
                           const std::function<float(double)>& gain, uint32_t seed) {
    // Two passes over the same noise: the filters' state at the end of the second pass is the
    // state they had at its start, so the bed repeats without a seam.
    const size_t n = data_.size();
    std::vector<float> white(n);
    uint32_t s = seed | 1u;
    for (float& w : white)
        w = whiteNoise(s);
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < n; ++i) {
            float x = white[i];
            for (Biquad& f : filters)
                x = f.process(x);
            // Only the second pass is mixed in. The gain curve must itself end where it begins, or
            // the loop still has a step.
            if (pass == 1) data_[i] += amp * gain(static_cast<double>(i) / rate_) * x;
        }
    }
}

void SynthBuffer::normalise(float targetRms, float peakCeiling) {
    double sum = 0;
    float peak = 0;
    for (float v : data_) {
        sum += static_cast<double>(v) * v;
        peak = std::max(peak, std::abs(v));
    }
    // A silent buffer stays as it is; its zero RMS and peak could not be divided by.
    if (peak <= 0) return;
    const float rms = static_cast<float>(std::sqrt(sum / static_cast<double>(data_.size())));
    // The smaller gain wins: RMS 0.1 and peak 0.8 with targets 0.2 and 0.9 give min(2, 1.125), so
    // the peak decides.
    const float g = std::min(targetRms / rms, peakCeiling / peak);
    for (float& v : data_)
        v *= g;
}

} // namespace platform
