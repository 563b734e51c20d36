#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Resources.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

namespace platform {
class Component;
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

// One step of a decoration's pictures shown in turn: puts picture `count` of `pictures` (when
// the list has it) on the sprite renderer of `owner`'s object, and moves `count` on through the
// first `used` pictures, round to the first after the last.
void ShowNextPicture(platform::Component& owner,
                     const std::vector<platform::Asset<platform::Sprite>>& pictures, int& count,
                     int used);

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
