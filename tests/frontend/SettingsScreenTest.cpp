// The settings screen as a player uses it: each control saves its setting, and what it shows
// when the screen opens is what was saved.
#include "common/PrefKeys.h"
#include "frontend/FrontendFixture.h"
#include "frontend/RideOptions.h"
#include "frontend/SettingSlider.h"
#include "frontend/SoundOnOff.h"
#include "platform/audio/AudioModule.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

constexpr const char* kRide = "SetCanvas/Board/Riding/";
constexpr const char* kSound = "SetCanvas/Board/Sound/";

class SettingsScreen : public FrontendTest {
protected:
    void SetUp() override { open("Settings"); }
    std::string path(const char* column, const std::string& name) { return column + name; }
    // A point on a slider's track, `at` of the way along it (bottom-left, as touches are).
    Vec2 along(const std::string& slider, float at) {
        const Rect r = component<ScreenRect>(slider)->screenRect();
        return {r.x + at * r.width, engine().screenSize().y - (r.y + r.height / 2)};
    }
    bool lit(const char* choice) {
        return component<Image>(path(kRide, choice))->color ==
               component<RideOptions>("Settings")->chosenColor;
    }
};

TEST_F(SettingsScreen, SteeringChoiceIsSavedAndLit) {
    EXPECT_TRUE(lit("ButtonsChoice")); // nothing saved: the levels' own buttons
    const struct {
        const char* button;
        const char* stored;
    } cases[] = {{"TiltChoice", "Tilt"}, {"WheelChoice", "Wheel"}, {"ButtonsChoice", "Buttons"}};
    for (const auto& c : cases) {
        tap(path(kRide, c.button));
        EXPECT_EQ(prefs().getString(PrefKeys::SteerMode), c.stored);
        for (const char* other : {"ButtonsChoice", "TiltChoice", "WheelChoice"})
            EXPECT_EQ(lit(other), std::string(other) == c.button) << c.button << " " << other;
    }
    prefs().setString(PrefKeys::SteerMode, "Wheel");
    open("Settings");
    EXPECT_TRUE(lit("WheelChoice"));
}

TEST_F(SettingsScreen, SliderFollowsTheFingerAndSavesWhenItLifts) {
    const std::string feel = path(kRide, "SteerFeel");
    auto* s = component<SettingSlider>(feel);
    EXPECT_EQ(s->value, 50); // the game's tuning in the middle
    touch(along(feel, 0.9f), TouchPhase::Began);
    EXPECT_EQ(s->value, 90);
    touch(along(feel, 0.2f), TouchPhase::Moved);
    EXPECT_EQ(s->value, 20);
    EXPECT_EQ(prefs().getInt(PrefKeys::SteerFeel, -1), -1);    // nothing written mid-drag
    touch(along(feel, 0.0f) - Vec2(80, 0), TouchPhase::Ended); // past the end: the end
    EXPECT_EQ(s->value, 0);
    EXPECT_EQ(prefs().getInt(PrefKeys::SteerFeel, -1), 0);
    // The knob sits at the value, the fill reaches it.
    EXPECT_NEAR(component<ScreenRect>(feel + "/Knob")->screenCentre().x,
                component<ScreenRect>(feel)->screenRect().x, 0.5f);
    EXPECT_FLOAT_EQ(component<Image>(feel + "/Fill")->fillAmount, 0);

    prefs().setInt(PrefKeys::TiltFeel, 75);
    open("Settings");
    EXPECT_EQ(component<SettingSlider>(path(kRide, "TiltFeel"))->value, 75);
}

TEST_F(SettingsScreen, LeavingMidDragStillSavesTheValue) {
    const std::string tilt = path(kRide, "TiltFeel");
    touch(along(tilt, 0.7f), TouchPhase::Began);
    open("Menu");
    EXPECT_EQ(prefs().getInt(PrefKeys::TiltFeel), 70);
}

TEST_F(SettingsScreen, VolumesAreHeardWhileDraggingAndKeptForTheNextLaunch) {
    auto* audio = AudioModule::of(engine());
    ASSERT_NE(audio, nullptr);
    const std::string music = path(kSound, "Music");
    touch(along(music, 0.3f), TouchPhase::Began);
    EXPECT_NEAR(audio->mixVolume(AudioMix::Music), 0.3f, 1e-6f);
    EXPECT_FLOAT_EQ(audio->mixVolume(AudioMix::Effects), 1);
    touch(along(music, 0.3f), TouchPhase::Ended);
    EXPECT_EQ(prefs().getInt(PrefKeys::MusicVolume), 30);
    tap(path(kSound, "Effects")); // the middle of the track
    EXPECT_EQ(prefs().getInt(PrefKeys::EffectsVolume), 50);

    // The switch still silences everything, and turning it back on keeps both volumes.
    tap(path(kSound, "SoundBtn"));
    EXPECT_FLOAT_EQ(audio->volume(), 0);
    tap(path(kSound, "SoundBtn"));
    EXPECT_FLOAT_EQ(audio->volume(), 1);
    EXPECT_NEAR(audio->mixVolume(AudioMix::Music), 0.3f, 1e-6f);

    // At launch the stored volumes apply before anything plays.
    audio->setMixVolume(AudioMix::Music, 1);
    audio->setMixVolume(AudioMix::Effects, 1);
    SoundOnOff::ApplyStoredSound(engine());
    EXPECT_NEAR(audio->mixVolume(AudioMix::Music), 0.3f, 1e-6f);
    EXPECT_NEAR(audio->mixVolume(AudioMix::Effects), 0.5f, 1e-6f);
}

TEST_F(SettingsScreen, CalibrationKeepsTheTiltOfTheMomentOfTheTap) {
    auto* note = component<Text>(path(kRide, "CalibrateNote"));
    EXPECT_EQ(note->text, RideOptions::kCalibrateHint);
    input().setAcceleration({-0.35f, -0.6f, -0.7f});
    tap(path(kRide, "Calibrate"));
    EXPECT_EQ(prefs().getInt(PrefKeys::TiltNeutral), -350);
    EXPECT_EQ(note->text, RideOptions::kCalibrated);
    input().setAcceleration({3, 0, 0}); // shaken: no more than the phone on its edge
    tap(path(kRide, "Calibrate"));
    EXPECT_EQ(prefs().getInt(PrefKeys::TiltNeutral), 1000);
}

TEST_F(SettingsScreen, LeftHandedSwitchTogglesAndSays) {
    auto* caption = component<Text>(path(kRide, "LeftHand/Caption"));
    EXPECT_EQ(caption->text, "OFF");
    tap(path(kRide, "LeftHand"));
    EXPECT_EQ(prefs().getInt(PrefKeys::LeftHanded), 1);
    EXPECT_EQ(caption->text, "ON");
    tap(path(kRide, "LeftHand"));
    EXPECT_EQ(prefs().getInt(PrefKeys::LeftHanded), 0);
    EXPECT_EQ(caption->text, "OFF");
}

} // namespace
