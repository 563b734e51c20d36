#pragma once

#include "platform/core/FieldCodec.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/ScreenRect.h"

// What a settings slider sets.
enum class SliderSetting { SteerFeel, TiltFeel, MusicVolume, EffectsVolume };
CC_ENUM(SliderSetting, {"SteerFeel", SliderSetting::SteerFeel},
        {"TiltFeel", SliderSetting::TiltFeel}, {"MusicVolume", SliderSetting::MusicVolume},
        {"EffectsVolume", SliderSetting::EffectsVolume})

// A slider on the settings screen: its own element takes the presses (the track and the knob's
// reach beyond its ends, a finger tall); a press puts the value where it lands along the track
// and a drag follows the finger. Volumes are heard while dragging; the value
// is saved when the finger lifts (or the screen is left mid-drag), not on every frame.
class SettingSlider : public platform::Behaviour, public platform::PointerHandler {
public:
    SliderSetting setting = SliderSetting::SteerFeel; // scene
    platform::Ref<platform::ScreenRect> Track;        // scene: the drawn track (unset: own element)
    platform::Ref<platform::Image> Fill;              // scene: filled up to the value
    platform::Ref<platform::ScreenRect> Handle;       // scene: the knob, moved along the track
    int value = 50;                                   // 0..100, as shown

    void start() override;
    void update() override;
    void onDisable() override;
    void onPointerDown(const platform::PointerEvent& e) override;
    void onPointerUp(const platform::PointerEvent& e) override;

    // Shows `v` (kept within 0..100) and applies it where it is heard at once; saves nothing.
    void setValue(int v);
    const char* key() const;

    static void describe(platform::TypeInfo<SettingSlider>& t);

private:
    platform::ScreenRect* track();
    void follow(platform::Vec2 bottomLeft);
    void save();
    int finger_ = -1; // the finger dragging the knob, -1 when none
};
