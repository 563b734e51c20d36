#pragma once

#include <climits>
#include <string>

namespace platform {
class Engine;
class ScreenRect;
} // namespace platform

// Small pieces the front-end screens share.
namespace frontend {

// The app-store pages the more-games buttons open. They are settings of the build: pass
// -DCC_DEVELOPER_PAGE=... or -DCC_SEQUEL_PAGE=... to point them elsewhere.
#ifndef CC_DEVELOPER_PAGE
#define CC_DEVELOPER_PAGE "https://apps.example.com/developer/cone-courier-studio"
#endif
#ifndef CC_SEQUEL_PAGE
#define CC_SEQUEL_PAGE "https://apps.example.com/app/cone-courier-2"
#endif
inline constexpr const char* kDeveloperPage = CC_DEVELOPER_PAGE;
inline constexpr const char* kSequelPage = CC_SEQUEL_PAGE;

// The click of every front-end button: the clip "Button", once, at the object tagged
// "MainCamera" (the origin when there is none). Silent where sound is not installed.
void PlayClickSound(platform::Engine& engine);

// Money only grows by rewards; at the top of the integer range it stays there instead of
// wrapping round to a debt.
inline int SaturatingAdd(int a, int b) {
    const long long s = static_cast<long long>(a) + b;
    if (s > INT_MAX) return INT_MAX;
    if (s < INT_MIN) return INT_MIN;
    return static_cast<int>(s);
}

// True in the frame a new press (touch or mouse button) began inside `rect`.
bool PressBeganOn(platform::Engine& engine, const platform::ScreenRect& rect);

} // namespace frontend
