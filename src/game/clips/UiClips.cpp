#include "game/clips/ClipRecipes.h"
#include "platform/audio/SynthBuffer.h"

namespace game::recipes {

using namespace platform;

ClipRecipe coins() {
    // Two rising notes of a soft square (odd harmonics, rolled off), the second ringing out.
    return {"COINS", kClipRate, 0.6, false, [=](SynthBuffer& b) {
                Tone square;
                square.attack = 0.002f;
                square.release = 0.012f;
                square.harmonics = {1, 0, 0.2f, 0, 0.07f, 0};
                b.note(0.0, 0.085, midiHz(83), 0.5f, square);
                Tone ring = square;
                ring.decay = 0.17f;
                ring.release = 0.06f;
                b.note(0.075, 0.52, midiHz(88), 0.5f, ring);
                Tone sparkle;
                sparkle.attack = 0.002f;
                sparkle.decay = 0.07f;
                b.note(0.075, 0.3, midiHz(100), 0.1f, sparkle);
                b.normalise(kClipRms, kClipPeak);
            }};
}

ClipRecipe button() {
    // A short wooden "tock": a falling sine with a touch of octave and a soft tick on top.
    return {"Button", kClipRate, 0.12, false, [=](SynthBuffer& b) {
                Tone tock;
                tock.attack = 0.0015f;
                tock.decay = 0.028f;
                tock.release = 0.02f;
                tock.harmonics = {1, 0.22f, 0, 0, 0, 0};
                tock.glideTo = 560;
                b.note(0.0, 0.11, 820, 0.8f, tock);
                Tone tick;
                tick.attack = 0.0008f;
                tick.decay = 0.004f;
                tick.release = 0.004f;
                b.noise(0.0, 0.02, 0.25f, tick, Biquad::bandPass(kClipRate, 2800, 1.5f), 7);
                b.normalise(kClipRms, kClipPeak);
            }};
}

ClipRecipe levelUpLoop() {
    // One bar at 120 bpm: a bell arpeggio over C major with a bass on beats 1 and 3. Tails
    // wrap across the loop point.
    constexpr double eighth = 0.25;
    return {"LEVEL UP1_LOOP", kClipRate, 2.0, true, [=](SynthBuffer& b) {
                Tone bell;
                bell.attack = 0.003f;
                bell.decay = 0.22f;
                bell.release = 0.08f;
                bell.harmonics = {1, 0.3f, 0.1f, 0.06f, 0, 0};
                const int arp[8] = {72, 76, 79, 84, 79, 84, 88, 91};
                for (int i = 0; i < 8; ++i)
                    b.note(i * eighth, 0.6, midiHz(static_cast<float>(arp[i])), 0.32f, bell);
                Tone bass;
                bass.attack = 0.006f;
                bass.decay = 0.45f;
                bass.release = 0.1f;
                bass.harmonics = {1, 0.35f, 0.1f, 0, 0, 0};
                b.note(0.0, 0.95, midiHz(48), 0.45f, bass);
                b.note(1.0, 0.95, midiHz(43), 0.45f, bass);
                Tone chime;
                chime.attack = 0.002f;
                chime.decay = 0.12f;
                b.note(1.5, 0.4, midiHz(96), 0.08f, chime);
                b.normalise(kMusicRms, kClipPeak);
            }};
}

ClipRecipe failJingle() {
    // Three falling steps and a long last note with vibrato, in a soft brass-like tone.
    return {"FAIL _NOLOOP", kClipRate, 2.3, false, [=](SynthBuffer& b) {
                Tone horn;
                horn.attack = 0.04f;
                horn.release = 0.08f;
                horn.harmonics = {1, 0.45f, 0.22f, 0.1f, 0.04f, 0};
                b.note(0.00, 0.34, midiHz(67), 0.4f, horn);
                b.note(0.36, 0.34, midiHz(66), 0.4f, horn);
                b.note(0.72, 0.34, midiHz(65), 0.4f, horn);
                Tone last = horn;
                last.release = 0.6f;
                last.vibratoHz = 5.5f;
                last.vibratoCents = 30;
                last.glideTo = midiHz(63.4f);
                b.note(1.08, 1.2, midiHz(64), 0.42f, last);
                Tone low = horn;
                low.harmonics = {1, 0.2f, 0, 0, 0, 0};
                low.release = 0.6f;
                b.note(1.08, 1.2, midiHz(40), 0.22f, low);
                b.normalise(kClipRms, kClipPeak);
            }};
}

} // namespace game::recipes
