#include "level/TimeManager.h"

#include "common/PrefKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

#include <array>
#include <cmath>
#include <cstdio>

using namespace platform;

Ref<TimeManager> TimeManager::instance;
float TimeManager::guiTime = 0;
float TimeManager::restSeconds = 0;
int TimeManager::roundedRestSeconds = 0;
std::string TimeManager::text;

namespace {

// Seconds per level 1..15. Level 15 is shorter than 14 on purpose: it is a sprint.
constexpr std::array<float, 15> kLimits{40,  60,  90,  100, 120, 140, 160, 180,
                                        210, 220, 250, 270, 300, 320, 260};
constexpr float kOtherLimit = 320;

// The clock counts in double: a float of some 60 s cannot take off a frame of a microsecond
// (60 - 1e-6 is 60 again), so tiny frames froze it or, at 1e-5 s, ran it 14 % fast. guiTime
// stays the float the game shows; a value set from outside (a reset, a test) is taken up.
double exactLeft = 0;

void countDown(float& shown, double dt) {
    if (shown != static_cast<float>(exactLeft)) exactLeft = shown;
    exactLeft -= dt;
    shown = static_cast<float>(exactLeft);
}

} // namespace

void TimeManager::describe(TypeInfo<TimeManager>& t) {
    using T = TimeManager;
    t.CC_FIELD(T, TimerText)
        .CC_FIELD(T, displayMinutes)
        .CC_FIELD(T, displaySeconds)
        .CC_FIELD(T, timerfalse)
        .property<float>(
            "guiTime", [](const T&) { return guiTime; }, [](T&, float v) { guiTime = v; })
        .property<float>(
            "restSeconds", [](const T&) { return restSeconds; },
            [](T&, float v) { restSeconds = v; })
        .property<int>(
            "roundedRestSeconds", [](const T&) { return roundedRestSeconds; },
            [](T&, int v) { roundedRestSeconds = v; })
        .property<std::string>(
            "text", [](const T&) { return text; }, [](T&, std::string v) { text = std::move(v); });
}

float TimeManager::limitForLevel(int level) {
    return level >= 1 && level <= static_cast<int>(kLimits.size()) ? kLimits[level - 1]
                                                                   : kOtherLimit;
}

void TimeManager::ResetTimer() {
    // The level's number is in the saved progress of the engine running the level.
    TimeManager* t = instance.get();
    guiTime = limitForLevel(t ? t->engine().prefs().getInt(PrefKeys::Level) : 0);
}

void TimeManager::start() {
    instance = this;
    ResetTimer();
}

void TimeManager::onDestroy() {
    if (instance.get() == this) instance.reset();
}

void TimeManager::onImmediateGui() {
    Engine& e = engine();
    static const std::string kHelpShowing = PrefKeys::HelpShowing; // asked twice a frame
    if (!timerfalse && !e.prefs().holds(kHelpShowing, "true")) {
        // The frame's time is taken off once, in its first pass, however many input events
        // the frame has; the scaled frame time is 0 while the game is paused.
        if (countedFrame_ != e.time().frameCount) {
            countedFrame_ = e.time().frameCount;
            countDown(guiTime, e.time().deltaTime);
        }
        restSeconds = guiTime;
        roundedRestSeconds = static_cast<int>(std::floor(std::max(restSeconds, 0.0f)));
        displayMinutes = roundedRestSeconds / 60;
        displaySeconds = roundedRestSeconds % 60;
        if (roundedRestSeconds != formattedSeconds_) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%02d:%02d", displayMinutes, displaySeconds);
            formatted_ = buf;
            formattedSeconds_ = roundedRestSeconds;
        }
        text = formatted_;
        if (Text* t = TimerText.get()) t->text = text;
        if (guiTime <= 0) {
            guiTime = 0;
            restSeconds = 0;
            timerfalse = true;
            e.prefs().setInt(PrefKeys::Attack, 0);
        }
    }
    if (guiTime <= 0) {
        Log::error("message Sent");
        e.sendMessage(*object(), "LevelFail");
    }
}
