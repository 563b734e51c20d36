#pragma once

#include <SDL2/SDL.h>
#include <string>

namespace platform {

// The window library's functions the game calls, opened at run time when a window (or a
// link in a browser) is first wanted: a headless run never loads the library nor the 45 it
// brings (sound servers, X, Wayland), 6 ms of every start. Each slot has the type the
// library's header declares, so a call through it is checked as a direct call would be.
// clang-format off
#define CC_SDL_FUNCTIONS(X)                                                                       \
    X(GetError) X(SetHint) X(ResetHint) X(InitSubSystem) X(QuitSubSystem)                         \
    X(GetCurrentVideoDriver) X(GL_SetAttribute) X(CreateWindow) X(DestroyWindow)                  \
    X(GetWindowSize) X(SetWindowFullscreen) X(GL_CreateContext) X(GL_DeleteContext)               \
    X(GL_MakeCurrent) X(GL_SetSwapInterval) X(GL_GetDrawableSize) X(GL_SwapWindow)                \
    X(PollEvent) X(GetKeyName) X(GetPerformanceCounter) X(GetPerformanceFrequency) X(Delay)       \
    X(NumSensors) X(SensorGetDeviceType) X(SensorOpen) X(SensorClose) X(SensorGetInstanceID)      \
    X(NumJoysticks) X(IsGameController) X(JoystickGetDeviceInstanceID) X(JoystickInstanceID)      \
    X(GameControllerOpen) X(GameControllerClose) X(GameControllerGetJoystick)                     \
    X(GameControllerName) X(GameControllerGetAxis) X(OpenURL)
// clang-format on

struct SdlApi {
#define CC_SDL_SLOT(name) decltype(&::SDL_##name) name = nullptr;
    CC_SDL_FUNCTIONS(CC_SDL_SLOT)
#undef CC_SDL_SLOT
};

// Opens the library on the first call; null, with `error` saying which library or function
// is missing, when it cannot. The first answer holds for the rest of the process.
const SdlApi* loadSdl(std::string& error);

// The table, for code that runs only once loadSdl has succeeded (the window host and the
// game controllers it opens). Stops the game, with the reason in the log, if it has not.
const SdlApi& sdl();

} // namespace platform
