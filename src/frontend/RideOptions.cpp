/*
 * Turns taps on the riding settings into saved preferences and redraws the screen from them.
 * Steering and layout handlers write first and then call show(), which reads everything back, so
 * the picture cannot drift from what is stored. Calibration works apart from that: it samples the
 * accelerometer once, stores the result and changes only its own note.
 */
#include "frontend/RideOptions.h"

#include "common/PrefKeys.h"
#include "frontend/FrontendCommon.h"
#include "platform/core/Engine.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

namespace {

using Steering = RideSettings::Steering;
using ChoiceField = platform::Ref<platform::Image> RideOptions::*;

// Pairs each mode the player can pick with the image that stands for it. Steering::Scene has no
// row, which is why show() must map it to another mode before comparing.
constexpr std::pair<Steering, ChoiceField> kChoices[] = {
    {Steering::Buttons, &RideOptions::ButtonsChoice},
    {Steering::Tilt, &RideOptions::TiltChoice},
    {Steering::Wheel, &RideOptions::WheelChoice},
};

} // namespace

void RideOptions::start() {
    if (CalibrateNote) CalibrateNote->text = kCalibrateHint;
    show();
}

void RideOptions::show() {
    const RideSettings now = RideSettings::read(engine().prefs());
    // The levels steer with the buttons unless the player chose otherwise.
    const Steering lit = now.steering == Steering::Scene ? Steering::Buttons : now.steering;
    // Every image is coloured on each pass, so the one lit before goes dark without being
    // remembered. An image the scene left unset is skipped.
    for (const auto& [mode, field] : kChoices)
        if (platform::Image* img = (this->*field).get())
            img->color = mode == lit ? chosenColor : otherColor;
    if (LeftHandText) LeftHandText->text = now.leftHanded ? "ON" : "OFF";
}

void RideOptions::choose(Steering s) {
    frontend::PlayClickSound(engine());
    // Saved before show(), which reads the preferences and would otherwise light the old choice.
    engine().prefs().setString(PrefKeys::SteerMode, RideSettings::steeringName(s));
    show();
}

void RideOptions::SteerButtons() {
    choose(Steering::Buttons);
}
void RideOptions::SteerTilt() {
    choose(Steering::Tilt);
}
void RideOptions::SteerWheel() {
    choose(Steering::Wheel);
}

void RideOptions::SwitchLeftHanded() {
    frontend::PlayClickSound(engine());
    platform::KeyValueStore& prefs = engine().prefs();
    // Any stored value but 0 counts as on and flips to 0; 0 flips to 1.
    prefs.setInt(PrefKeys::LeftHanded, prefs.getInt(PrefKeys::LeftHanded) != 0 ? 0 : 1);
    show();
}

void RideOptions::CalibrateTilt() {
    frontend::PlayClickSound(engine());
    const platform::Input* in = engine().module<platform::Input>();
    // Without an input module the neutral tilt is stored as 0.
    const float x = in ? in->acceleration().x : 0.0f;
    // The finite test comes first because std::clamp passes NaN through, and rounding NaN gives no
    // usable integer. An infinite reading also becomes 0, not the limit.
    const float held = std::clamp(std::isfinite(x) ? x : 0.0f, -RideSettings::kMaxNeutral,
                                  RideSettings::kMaxNeutral);
    // Stored as whole thousandths of a g: 0.25 within the limits becomes 250.
    engine().prefs().setInt(PrefKeys::TiltNeutral, static_cast<int>(std::lround(held * 1000)));
    platform::Log::info("Tilt calibrated: " + std::to_string(held) + " g rides straight");
    if (CalibrateNote) CalibrateNote->text = kCalibrated;
}

void RideOptions::describe(platform::TypeInfo<RideOptions>& t) {
    t.CC_FIELD(RideOptions, ButtonsChoice)
        .CC_FIELD(RideOptions, TiltChoice)
        .CC_FIELD(RideOptions, WheelChoice)
        .CC_FIELD(RideOptions, LeftHandText)
        .CC_FIELD(RideOptions, CalibrateNote)
        .CC_FIELD(RideOptions, chosenColor)
        .CC_FIELD(RideOptions, otherColor)
        .CC_METHOD(RideOptions, SteerButtons)
        .CC_METHOD(RideOptions, SteerTilt)
        .CC_METHOD(RideOptions, SteerWheel)
        .CC_METHOD(RideOptions, SwitchLeftHanded)
        .CC_METHOD(RideOptions, CalibrateTilt);
}
