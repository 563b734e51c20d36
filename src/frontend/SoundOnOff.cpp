/*
 * Keeps the master volume and the switch's picture in line with one stored text, "On" or "Off".
 * The two static methods apply stored volumes without needing a switch in the scene. The component
 * settles the first-run default in start(), then polls for presses in update(); a press stores the
 * opposite choice and applies it at once.
 */
#include "frontend/SoundOnOff.h"

#include "common/PrefKeys.h"
#include "frontend/FrontendCommon.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Engine.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"
#include "platform/ui/ScreenRect.h"

#include <algorithm>

namespace {

// Does nothing when the engine has no audio module; the stored choice is still kept by the
// callers.
void setVolume(platform::Engine& engine, float v) {
    if (auto* audio = platform::AudioModule::of(engine)) audio->setVolume(v);
}

bool storedOn(platform::Engine& engine) {
    // A missing entry counts as on, while any stored text other than exactly "On" counts as off.
    return engine.prefs().getString(PrefKeys::Sound, "On") == "On";
}

} // namespace

void SoundOnOff::ApplyStoredSound(platform::Engine& engine) {
    setVolume(engine, storedOn(engine) ? 1.0f : 0.0f);
    ApplyStoredMix(engine);
}

void SoundOnOff::ApplyStoredMix(platform::Engine& engine) {
    auto* audio = platform::AudioModule::of(engine);
    if (!audio) return;
    const std::pair<platform::AudioMix, const char*> mixes[] = {
        {platform::AudioMix::Music, PrefKeys::MusicVolume},
        {platform::AudioMix::Effects, PrefKeys::EffectsVolume}};
    // Clamped as a whole percentage before the division: 40 gives 0.4, and a stored 150 gives 1.0.
    for (const auto& [mix, key] : mixes)
        audio->setMixVolume(mix, std::clamp(engine.prefs().getInt(key, 100), 0, 100) / 100.0f);
}

void SoundOnOff::awake() {
    soundImage = platform::Ref<platform::Image>(getComponent<platform::Image>());
}

void SoundOnOff::start() {
    // Runs before CheckSound() so that the check reads the default just written.
    FirstTimeSoundOn();
    CheckSound();
}

void SoundOnOff::FirstTimeSoundOn() {
    // Once the marker is set, later starts leave the player's choice alone; without it a muted
    // game would be switched on again each time.
    if (engine().prefs().getInt(PrefKeys::OneTimeSoundCheck) != 0) return;
    engine().prefs().setString(PrefKeys::Sound, "On");
    engine().prefs().setInt(PrefKeys::OneTimeSoundCheck, 1);
    setVolume(engine(), 1);
}

void SoundOnOff::CheckSound() {
    const bool on = storedOn(engine());
    setVolume(engine(), on ? 1.0f : 0.0f);
    show(on);
}

void SoundOnOff::update() {
    platform::Image* img = soundImage.get();
    // The image is needed even when pressArea is set: without it no press is looked for.
    if (!img) return;
    auto* rect = pressArea ? pressArea.get() : img->getComponent<platform::ScreenRect>();
    if (rect && rect->isActiveAndEnabled() && frontend::PressBeganOn(engine(), *rect)) {
        platform::Log::info("SoundClicked");
        SwitchSound();
    }
}

void SoundOnOff::SwitchSound() {
    // Worked out from the stored text and not from the picture, so a sound choice changed
    // elsewhere is still reversed correctly.
    const bool turnOn = !storedOn(engine());
    platform::Log::info(turnOn ? "On" : "Off");
    engine().prefs().setString(PrefKeys::Sound, turnOn ? "On" : "Off");
    setVolume(engine(), turnOn ? 1.0f : 0.0f);
    show(turnOn);
}

void SoundOnOff::show(bool on) {
    if (soundImage) soundImage->setSprite(on ? onSprite : offSprite);
}

void SoundOnOff::describe(platform::TypeInfo<SoundOnOff>& t) {
    t.CC_FIELD(SoundOnOff, onSprite)
        .CC_FIELD(SoundOnOff, offSprite)
        .CC_FIELD(SoundOnOff, pressArea)
        .CC_METHOD(SoundOnOff, SwitchSound);
}
