/*
 * Composes the two looping music tracks as recipes whose lambdas write notes and noise hits into a
 * SynthBuffer. Each track walks four bars of a chord table, converting beats to seconds and MIDI
 * numbers to frequencies, and lays its parts over each other in the same buffer. Both are exactly
 * 16 beats long, so a tail that runs past the end wraps onto the first bar. The amplitudes only
 * set the balance between parts, since the last step normalises the sum.
 */
#include "game/clips/ClipRecipes.h"
#include "platform/audio/SynthBuffer.h"

namespace game::recipes {

using namespace platform;

namespace {

// Start and length are counted in beats, so the tempo is applied in one place, where the note is
// written.
struct Step {
    double beat;
    int note;
    double beats;
};

// Chord roots and triads (MIDI, octave 4) of a four-bar progression.
struct Chord {
    // Kept apart from the triad because the triad's first note need not be the root: the F chord
    // has root 41 but its triad starts on 57, an A.
    int root;
    int triad[3];
};

} // namespace

ClipRecipe menuMusic() {
    // 100 bpm, four bars of C - Am - F - G: a warm pad, a soft bass on beats 1 and 3 and a
    // bell melody that leads back into its first note across the loop point.
    constexpr double beat = 0.6;
    // The triads are voiced to move little between chords: from Am to F only 64 changes, to 65.
    constexpr Chord chords[4] = {
        {48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {55, 59, 62}}};
    return {
        "MenuMusic", kMusicRate, 16 * beat, true, [=](SynthBuffer& b) {
            Tone pad;
            pad.attack = 0.35f;
            pad.release = 0.5f;
            pad.harmonics = {1, 0.22f, 0.07f, 0, 0, 0};
            pad.vibratoHz = 4.2f;
            pad.vibratoCents = 6;
            Tone bass;
            bass.attack = 0.01f;
            bass.decay = 0.7f;
            bass.release = 0.15f;
            bass.harmonics = {1, 0.35f, 0.1f, 0, 0, 0};
            for (int bar = 0; bar < 4; ++bar) {
                const double at = bar * 4 * beat;
                // A bar lasts 2.4 s and each pad note 2.8 s, so neighbouring chords cross over for
                // 0.4 s. The last chord starts at 7.2 s and ends at 10.0 s, 0.4 s past the 9.6 s
                // loop, and that part sounds under the first chord.
                for (int n : chords[bar].triad)
                    b.note(at, 4 * beat + 0.4, midiHz(static_cast<float>(n)), 0.09f, pad);
                b.note(at, 1.15, midiHz(static_cast<float>(chords[bar].root - 12)), 0.32f, bass);
                b.note(at + 2 * beat, 1.15, midiHz(static_cast<float>(chords[bar].root - 12)),
                       0.28f, bass);
            }
            constexpr Step melody[] = {{0, 76, 1},  {1, 79, 0.5}, {1.5, 76, 0.5}, {2, 74, 1},
                                       {3, 72, 1},  {4, 72, 1},   {5, 76, 0.5},   {5.5, 81, 1.5},
                                       {7, 79, 1},  {8, 81, 1},   {9, 79, 0.5},   {9.5, 77, 0.5},
                                       {10, 76, 1}, {11, 72, 1},  {12, 74, 1.5},  {13.5, 71, 0.5},
                                       {14, 74, 1}, {15, 67, 1}};
            Tone bell;
            bell.attack = 0.004f;
            bell.decay = 0.4f;
            bell.release = 0.12f;
            bell.harmonics = {1, 0.18f, 0.12f, 0.04f, 0, 0};
            // The extra 0.9 s lets the bell ring over the next note. The last step starts at 9.0 s
            // and lasts 1.5 s, so 0.9 s of it wraps to the start.
            for (const Step& s : melody)
                b.note(s.beat * beat, s.beats * beat + 0.9, midiHz(static_cast<float>(s.note)),
                       0.22f, bell);
            Tone shaker;
            shaker.attack = 0.004f;
            shaker.decay = 0.018f;
            shaker.release = 0.01f;
            // One hit halfway through each beat; the last argument runs from 200 to 215, a
            // different one for each hit.
            for (int i = 0; i < 16; ++i)
                b.noise((i + 0.5) * beat, 0.06, 0.05f, shaker, Biquad::highPass(kMusicRate, 6000),
                        200 + i);
            // Must come after every part, because it scales the finished mix.
            b.normalise(kMusicRms, kClipPeak);
        }};
}

ClipRecipe levelMusic() {
    // 120 bpm, four bars of Am - F - C - G: kick on every beat, an eighth-note bass, chord stabs
    // on the off-beats, a marimba arpeggio in sixteenths and a light hat.
    constexpr double beat = 0.5;
    constexpr Chord chords[4] = {
        {45, {57, 60, 64}}, {41, {57, 60, 65}}, {48, {60, 64, 67}}, {43, {55, 59, 62}}};
    return {"LevelMusic", kMusicRate, 16 * beat, true, [=](SynthBuffer& b) {
                Tone kick;
                kick.attack = 0.002f;
                kick.decay = 0.09f;
                kick.release = 0.04f;
                kick.glideTo = 45;
                Tone bass;
                bass.attack = 0.004f;
                bass.decay = 0.14f;
                bass.release = 0.04f;
                bass.harmonics = {1, 0.5f, 0.2f, 0.08f, 0, 0};
                Tone stab;
                stab.attack = 0.004f;
                stab.decay = 0.12f;
                stab.release = 0.05f;
                stab.harmonics = {1, 0.35f, 0.15f, 0.06f, 0, 0};
                Tone marimba;
                marimba.attack = 0.002f;
                marimba.decay = 0.11f;
                marimba.release = 0.05f;
                marimba.harmonics = {1, 0, 0, 0.22f, 0, 0};
                Tone hat;
                hat.attack = 0.001f;
                hat.decay = 0.015f;
                hat.release = 0.01f;
                for (int bar = 0; bar < 4; ++bar) {
                    // Valid only within this pass; the table itself is held by the lambda, which
                    // runs after levelMusic() has returned.
                    const Chord& c = chords[bar];
                    for (int k = 0; k < 4; ++k) {
                        const double at = (bar * 4 + k) * beat;
                        b.note(at, 0.3, 115, 0.55f, kick);
                        b.noise(at + beat / 2, 0.05, 0.06f, hat, Biquad::highPass(kMusicRate, 7000),
                                300 + bar * 4 + k);
                        for (int n : c.triad)
                            b.note(at + beat / 2, 0.3, midiHz(static_cast<float>(n)), 0.07f, stab);
                        // Two bass notes a beat, an octave apart: over Am 33 on the beat, then 45
                        // a quarter of a second later.
                        for (int e = 0; e < 2; ++e)
                            b.note(at + e * beat / 2, 0.35,
                                   midiHz(static_cast<float>(c.root - 12 + 12 * e)), 0.26f, bass);
                    }
                    constexpr int pattern[8] = {0, 1, 2, 3, 2, 1, 0, 1}; // up and down the chord
                    for (int s = 0; s < 16; ++s) {
                        const int idx = pattern[s % 8];
                        // Index 3 stands for the first chord note an octave up, as the triad has
                        // only entries 0 to 2. With the further octave added below, Am gives 69,
                        // 72, 76, 81 on the way up.
                        const int note = idx == 3 ? c.triad[0] + 12 : c.triad[idx];
                        // Sixteenths are 0.125 s apart but ring for 0.4 s, so they overlap. Every
                        // fourth one falls on a beat and is louder.
                        b.note((bar * 4 + s * 0.25) * beat, 0.4,
                               midiHz(static_cast<float>(note + 12)), s % 4 == 0 ? 0.16f : 0.11f,
                               marimba);
                    }
                }
                b.normalise(kMusicRms, kClipPeak);
            }};
}

} // namespace game::recipes
