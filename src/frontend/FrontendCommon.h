#pragma once

#include <string>

namespace platform {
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

} // namespace frontend
