#include "game/clips/ClipRecipes.h"
#include "platform/audio/SynthBuffer.h"

#include <cmath>

namespace game::recipes {

using namespace platform;

ClipRecipe pedalLoop() {
    // One crank turn in one second: a soft whirr of chain and tyre that swells with the two
    // strokes, a low hum, and sixteen quiet freewheel ticks. Every part repeats exactly once
    // per second (whole cycles only), so the loop has no seam at any pitch.
    constexpr double len = 1.0;
    return {
        "Pedal", kClipRate, len, true, [=](SynthBuffer& b) {
            auto strokes = [](double t) {
                return static_cast<float>(0.55 +
                                          0.45 * (0.5 - 0.5 * std::cos(2 * M_PI * 2 * t / len)));
            };
            b.noiseBed(0.9f,
                       {Biquad::bandPass(kClipRate, 520, 0.9f), Biquad::lowPass(kClipRate, 2200)},
                       strokes, 11);
            auto& d = b.data();
            for (size_t i = 0; i < d.size(); ++i) {
                const double t = static_cast<double>(i) / kClipRate;
                // 96 and 192 Hz: whole cycles per second.
                const float hum =
                    0.08f * SynthBuffer::sine(96 * t) + 0.03f * SynthBuffer::sine(192 * t);
                d[i] += hum * strokes(t);
            }
            Tone tick;
            tick.attack = 0.0006f;
            tick.decay = 0.0025f;
            tick.release = 0.003f;
            for (int i = 0; i < 16; ++i)
                b.noise(i * len / 16, 0.016, 0.35f, tick, Biquad::bandPass(kClipRate, 2600, 2.5f),
                        101 + i);
            b.normalise(kClipRms, kClipPeak);
        }};
}

ClipRecipe skidLoop() {
    // Rubber scrubbing on asphalt: two bands of noise with slow, loop-periodic wobble.
    constexpr double len = 1.6;
    return {
        "Skid", kClipRate, len, true, [=](SynthBuffer& b) {
            b.noiseBed(
                1.0f, {Biquad::bandPass(kClipRate, 1100, 1.1f), Biquad::lowPass(kClipRate, 4000)},
                [](double t) {
                    return static_cast<float>(0.8 + 0.2 * std::sin(2 * M_PI * 3 * t / len));
                },
                23);
            b.noiseBed(
                0.5f, {Biquad::bandPass(kClipRate, 2400, 2.0f), Biquad::lowPass(kClipRate, 5000)},
                [](double t) {
                    return static_cast<float>(0.7 + 0.3 * std::sin(2 * M_PI * 5 * t / len + 1));
                },
                29);
            b.normalise(kClipRms, kClipPeak);
        }};
}

namespace {

// A low body thump: a sine falling in pitch with a fast decay.
void thump(SynthBuffer& b, double at, float amp, float fromHz, float toHz) {
    Tone t;
    t.attack = 0.002f;
    t.decay = 0.1f;
    t.release = 0.05f;
    t.harmonics = {1, 0.15f, 0, 0, 0, 0};
    t.glideTo = toHz;
    b.note(at, 0.45, fromHz, amp, t);
    Tone burst;
    burst.attack = 0.001f;
    burst.decay = 0.05f;
    burst.release = 0.05f;
    b.noise(at, 0.3, amp * 0.6f, burst, Biquad::lowPass(kClipRate, 1400), 31);
}

// The bicycle frame ringing: a few inharmonic partials decaying at their own rates.
void clang(SynthBuffer& b, double at, float amp, const float (&partials)[4]) {
    for (int i = 0; i < 4; ++i) {
        Tone p;
        p.attack = 0.001f;
        p.decay = 0.35f / (1.0f + i * 0.6f);
        p.release = 0.1f;
        b.note(at, 1.2, partials[i], amp / (1.0f + i), p);
    }
}

} // namespace

ClipRecipe crash(int variant) {
    return {"Crash" + std::to_string(variant), kClipRate, 1.6, false, [=](SynthBuffer& b) {
                Tone rattle;
                rattle.attack = 0.001f;
                rattle.decay = 0.012f;
                rattle.release = 0.01f;
                if (variant == 1) {
                    // A thud with a short rattle of parts.
                    thump(b, 0.0, 0.8f, 95, 45);
                    const float frame[4] = {410, 1033, 1690, 2470};
                    clang(b, 0.0, 0.12f, frame);
                    for (int i = 0; i < 5; ++i)
                        b.noise(0.06 + i * 0.055, 0.05, 0.3f / (1 + i), rattle,
                                Biquad::bandPass(kClipRate, 1800 + 300.0f * i, 2), 41 + i);
                } else if (variant == 2) {
                    // A ringing metal clang over a lighter thump.
                    thump(b, 0.0, 0.5f, 80, 50);
                    const float frame[4] = {330, 871, 1432, 2190};
                    clang(b, 0.0, 0.3f, frame);
                } else {
                    // A tumble: three hits, each softer, with rattles between.
                    const float frame[4] = {470, 1180, 1905, 2760};
                    for (int k = 0; k < 3; ++k) {
                        const double at = k * 0.16;
                        thump(b, at, 0.75f / (1 + k), 100 - 10.0f * k, 48);
                        clang(b, at, 0.08f / (1 + k), frame);
                    }
                    for (int i = 0; i < 7; ++i)
                        b.noise(0.05 + i * 0.07, 0.05, 0.22f / (1 + 0.4f * i), rattle,
                                Biquad::bandPass(kClipRate, 1500 + 250.0f * (i % 3), 2), 61 + i);
                }
                b.normalise(kClipRms, kClipPeak);
            }};
}

} // namespace game::recipes
