#pragma once

#include "platform/core/Resources.h"
#include "platform/render/Sprite.h"

#include <string>
#include <vector>

namespace platform {
class Component;
class Engine;
class ScreenRect;
} // namespace platform

// Small pieces the front-end screens share.
namespace frontend {

// The click of every front-end button: the clip "Button", once, at the object tagged
// "MainCamera" (the origin when there is none). Silent where sound is not installed.
void PlayClickSound(platform::Engine& engine);

// True in the frame a new press (touch or mouse button) began inside `rect`.
bool PressBeganOn(platform::Engine& engine, const platform::ScreenRect& rect);

// One step of a decoration's pictures shown in turn: puts picture `count` of `pictures` (when
// the list has it) on the sprite renderer of `owner`'s object, and moves `count` on through the
// first `used` pictures, round to the first after the last.
void ShowNextPicture(platform::Component& owner,
                     const std::vector<platform::Asset<platform::Sprite>>& pictures, int& count,
                     int used);

} // namespace frontend
