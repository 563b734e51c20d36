#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

#include <string>

namespace platform {
class Engine;
class ScreenRect;
} // namespace platform

// Small pieces the front-end screens share.
namespace frontend {

// The click of every front-end button: the clip "Button", once, heard as an interface sound
// (not from a place in the scene). Silent where sound is not installed.
void PlayClickSound(platform::Engine& engine);

// True in the frame a new press (touch or mouse button) began inside `rect`.
bool PressBeganOn(platform::Engine& engine, const platform::ScreenRect& rect);

// A line that tells the player why a press did nothing (too few coins, a locked level): shown
// for a few seconds of real time, then gone. Its owner calls update() every frame.
class Notice {
public:
    static constexpr double kShownFor = 3; // s

    void show(platform::Engine& engine, platform::Text* text, const std::string& line);
    void update(platform::Engine& engine);
    // The line on screen now, or "" when none shows.
    std::string shown() const;

private:
    platform::Ref<platform::Text> text_;
    double until_ = 0;
};

} // namespace frontend
