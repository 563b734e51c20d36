/*
 * Moves one setting between a stored whole number, a position on the track and, for volumes, the
 * audio mix. Both the stored value at start and a finger's position pass through setValue(), so
 * the fill, knob and sound agree. finger_ ties a press, its drag and its release together, and the
 * value is written when that drag ends.
 */
#include "frontend/SettingSlider.h"

#include "common/PrefKeys.h"
#include "common/RideSettings.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Engine.h"
#include "platform/core/KeyValueStore.h"
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

namespace {

struct SliderRow {
    SliderSetting setting;
    const char* key;
    int absent; // what an absent entry shows: the game's own tuning, or full volume
    bool volume;
    platform::AudioMix mix;
};

constexpr SliderRow kRows[] = {
    {SliderSetting::SteerFeel, PrefKeys::SteerFeel, RideSettings::kSliderMiddle, false, {}},
    {SliderSetting::TiltFeel, PrefKeys::TiltFeel, RideSettings::kSliderMiddle, false, {}},
    {SliderSetting::MusicVolume, PrefKeys::MusicVolume, 100, true, platform::AudioMix::Music},
    {SliderSetting::EffectsVolume, PrefKeys::EffectsVolume, 100, true, platform::AudioMix::Effects},
};

// A setting without a row gets the first one, so the returned reference is valid in every case.
const SliderRow& rowOf(SliderSetting s) {
    for (const SliderRow& r : kRows)
        if (r.setting == s) return r;
    return kRows[0];
}

} // namespace

const char* SettingSlider::key() const {
    return rowOf(setting).key;
}

void SettingSlider::start() {
    const SliderRow& row = rowOf(setting);
    // For a volume this also sets the mix, before anyone touches the slider.
    setValue(engine().prefs().getInt(row.key, row.absent));
}

void SettingSlider::setValue(int v) {
    value = std::clamp(v, 0, 100);
    const float t = static_cast<float>(value) / 100;
    if (Fill) Fill->setFillAmount(t);
    // The knob is centred on the track when the value is half way.
    if (platform::ScreenRect* tr = track(); tr && Handle)
        Handle->setAnchoredPosition({(t - 0.5f) * tr->sizeDelta.x, 0});
    const SliderRow& row = rowOf(setting);
    if (row.volume)
        if (auto* audio = platform::AudioModule::of(engine())) audio->setMixVolume(row.mix, t);
}

void SettingSlider::onPointerDown(const platform::PointerEvent& e) {
    if (!isActiveAndEnabled()) return;
    // A later press by another finger takes the drag over; the first finger's release is then
    // ignored.
    finger_ = e.fingerId;
    follow(e.position);
}

void SettingSlider::onPointerUp(const platform::PointerEvent& e) {
    if (finger_ != e.fingerId) return;
    // Takes in the release position before saving, since the finger may have moved after the last
    // update().
    follow(e.position);
    finger_ = -1;
    save();
}

// Clearing finger_ keeps update() from resuming the drag when the slider is enabled again, and a
// disable with no drag writes nothing.
void SettingSlider::onDisable() {
    if (finger_ < 0) return;
    finger_ = -1;
    save();
}

void SettingSlider::update() {
    if (finger_ < 0) return;
    const platform::Input* in = engine().module<platform::Input>();
    if (!in) return;
    for (const platform::Touch& t : in->touches())
        if (t.fingerId == finger_) follow(t.position);
}

platform::ScreenRect* SettingSlider::track() {
    return Track ? Track.get() : getComponent<platform::ScreenRect>();
}

void SettingSlider::follow(platform::Vec2 bottomLeft) {
    platform::ScreenRect* tr = track();
    if (!tr) return;
    const platform::Rect r = tr->screenRect();
    // A track without width has no positions to tell apart and would divide by zero below.
    if (r.width <= 0) return;
    // With the track's left edge at 200 and a width of 400, a touch at 300 gives 25; one at 700
    // gives 125, which setValue() cuts to 100.
    setValue(static_cast<int>(std::lround((bottomLeft.x - r.x) / r.width * 100)));
}

void SettingSlider::save() {
    engine().prefs().setInt(key(), value);
}

void SettingSlider::describe(platform::TypeInfo<SettingSlider>& t) {
    t.CC_FIELD(SettingSlider, setting)
        .CC_FIELD(SettingSlider, Track)
        .CC_FIELD(SettingSlider, Fill)
        .CC_FIELD(SettingSlider, Handle)
        .CC_FIELD(SettingSlider, value);
}
