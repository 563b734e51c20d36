#pragma once

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

#include <cstdint>
#include <string>

namespace platform {
class Text;
}

// The level's clock: takes the level's time limit at start, counts it down on the display as
// minutes and seconds, and when it has run out sends "LevelFail" to its own object (where
// `GameManager` receives it) on every immediate-mode pass.
class TimeManager : public platform::Behaviour {
public:
    // Shared by the whole process; the level that started last owns them.
    static platform::Ref<TimeManager> instance;
    static float guiTime; // seconds left
    static float restSeconds;
    static int roundedRestSeconds;
    static std::string text; // the time text last shown

    platform::Ref<platform::Text> TimerText;
    int displayMinutes = 0, displaySeconds = 0;
    bool timerfalse = false; // the time has run out; the countdown stops

    // Seconds allowed for a level; numbers without an entry get the longest limit.
    static float limitForLevel(int level);
    // guiTime = the limit of the level stored as "Level" in the saved progress.
    static void ResetTimer();
    static std::string GetTime() { return text; }
    static float GetTimeFloat() { return guiTime; }

    void start() override;
    void onImmediateGui() override;
    void onDestroy() override;

    static void describe(platform::TypeInfo<TimeManager>& t);

private:
    uint64_t countedFrame_ = 0; // the frame whose time was taken off already
    // The clock's text, formatted again only when the whole second shown changes.
    int formattedSeconds_ = -1;
    std::string formatted_;
};
