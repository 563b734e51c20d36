// The settings screen as a player uses it: each control saves its setting, and what it shows
// when the screen opens is what was saved.
#include "common/PrefKeys.h"
#include "frontend/FrontendFixture.h"
#include "frontend/RideOptions.h"
#include "frontend/SettingSlider.h"
#include "frontend/SoundOnOff.h"
#include "platform/audio/AudioModule.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <vector>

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
        const Rect r = component<ScreenRect>(slider + "/Track")->screenRect();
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
                component<ScreenRect>(feel + "/Track")->screenRect().x, 0.5f);
    EXPECT_FLOAT_EQ(component<Image>(feel + "/Track/Fill")->fillAmount, 0);

    prefs().setInt(PrefKeys::TiltFeel, 75);
    open("Settings");
    EXPECT_EQ(component<SettingSlider>(path(kRide, "TiltFeel"))->value, 75);
}

TEST_F(SettingsScreen, AFingerBesideTheTrackEndSetsTheEnd) {
    // The knob reaches past the track's ends; a press there is the end, not a miss.
    const std::string music = path(kSound, "Music");
    const Rect reach = component<ScreenRect>(music)->screenRect();
    const Vec2 end = along(music, 1.0f);
    ASSERT_GT(reach.x + reach.width, end.x + 20);
    touch(end + Vec2(20, 0), TouchPhase::Began);
    touch(end + Vec2(20, 0), TouchPhase::Ended);
    EXPECT_EQ(prefs().getInt(PrefKeys::MusicVolume, -1), 100);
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

namespace {

// The settings screen on the shapes of screen the game is for, from the shortest in reference
// pixels (20:9) to the narrowest (4:3): every control and text stays on the screen, every control
// is a finger (9 % of the shorter side) across, no two controls overlap, and no text runs under
// a control it is not part of (the column titles once sat under the steering choices).
class SettingsScreenShapes : public FrontendTest, public ::testing::WithParamInterface<Vec2> {};

bool overlaps(const Rect& a, const Rect& b) {
    constexpr float kSlack = 1; // pixels: rounding of edges that only touch
    return std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x) > kSlack &&
           std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y) > kSlack;
}

TEST_P(SettingsScreenShapes, EveryControlFitsAndIsAFingerAcross) {
    const Vec2 screen = GetParam();
    engine().setScreenSize(screen);
    open("Settings");
    const float finger = 0.09f * std::min(screen.x, screen.y);
    struct Shown {
        SceneObject* object;
        Rect r;
        bool control;
    };
    std::vector<Shown> shown;
    for (ScreenRect* e : world.find("SetCanvas")->getComponentsInChildren<ScreenRect>()) {
        SceneObject* o = e->object();
        const bool control = o->getComponent<Button>() || o->getComponent<SettingSlider>() ||
                             o->getComponent<SoundOnOff>();
        if (control || o->getComponent<Text>()) shown.push_back({o, e->screenRect(), control});
    }
    ASSERT_GT(shown.size(), 20u);
    auto within = [](SceneObject* o, SceneObject* ancestor) {
        for (; o; o = o->parent())
            if (o == ancestor) return true;
        return false;
    };
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.object->path());
        EXPECT_GE(s.r.x, 0);
        EXPECT_GE(s.r.y, 0);
        EXPECT_LE(s.r.x + s.r.width, screen.x);
        EXPECT_LE(s.r.y + s.r.height, screen.y);
        if (s.control) {
            EXPECT_GE(std::min(s.r.width, s.r.height), finger);
        }
        for (const Shown& o : shown)
            if (&o != &s && o.control && !within(s.object, o.object) &&
                !within(o.object, s.object) && (s.control ? &o > &s : true))
                EXPECT_FALSE(overlaps(s.r, o.r)) << "with " << o.object->path();
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SettingsScreenShapes,
                         ::testing::Values(Vec2(1280, 720), Vec2(1920, 1080), Vec2(2340, 1080),
                                           Vec2(2400, 1080), Vec2(2560, 1600), Vec2(2048, 1536),
                                           Vec2(960, 720)),
                         [](const auto& info) {
                             return std::to_string(int(info.param.x)) + "x" +
                                    std::to_string(int(info.param.y));
                         });

} // namespace
