/*
 * Feeds game controllers to Input through SDL, as named keys and as a tilt. Events go to handle,
 * which opens and closes pads and turns buttons, triggers and the left stick's sideways axis into
 * key events; feedTilt instead polls the left stick and sets the stick and acceleration. Both work
 * on pads_, keyed by SDL's instance id, where each pad remembers the keys it holds.
 */
#include "platform/app/GamePads.h"
#include "platform/app/SdlApi.h"

#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace platform {
namespace {

// Null for a button without a key, which handle then ignores.
const char* buttonKey(Uint8 b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
        return "pad a";
    case SDL_CONTROLLER_BUTTON_B:
        return "pad b";
    case SDL_CONTROLLER_BUTTON_X:
        return "pad x";
    case SDL_CONTROLLER_BUTTON_Y:
        return "pad y";
    case SDL_CONTROLLER_BUTTON_START:
        return "pad start";
    case SDL_CONTROLLER_BUTTON_BACK:
        return "pad back";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return "pad left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return "pad right";
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return "pad up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return "pad down";
    default:
        return nullptr;
    }
}

// Full right is exactly 1; full left, -32768, comes out a hair below -1.
float axisValue(Sint16 raw) {
    return raw / 32767.0f;
}

} // namespace

GamePads::~GamePads() {
    closeAll();
}

// The map is cleared after the loop because its controller pointers are no longer valid once
// closed.
void GamePads::closeAll() {
    for (auto& [id, pad] : pads_)
        sdl().GameControllerClose(pad.controller);
    pads_.clear();
}

void GamePads::openAll() {
    for (int i = 0; i < sdl().NumJoysticks(); ++i)
        open(i);
}

// `index` is SDL's device index, which can shift as devices come and go; the map uses the instance
// id, which stays with a pad while it is connected. True means newly opened, so handle reports a
// pad once.
bool GamePads::open(int index) {
    if (!sdl().IsGameController(index)) return false;
    // Controllers plugged in at start are announced again by the first events: open once.
    if (pads_.count(sdl().JoystickGetDeviceInstanceID(index))) return false;
    SDL_GameController* c = sdl().GameControllerOpen(index);
    if (!c) {
        Log::error(std::string("cannot open a game controller: ") + sdl().GetError());
        return false;
    }
    // Button, axis and removal events carry this same id, which is how handle finds the pad.
    pads_[sdl().JoystickInstanceID(sdl().GameControllerGetJoystick(c))].controller = c;
    const char* name = sdl().GameControllerName(c);
    Log::info(std::string("game controller: ") + (name ? name : "unnamed"));
    return true;
}

// Passes on changes only: insert fails for a key already held and erase returns 0 for one that
// isn't. Without an Input the held set is still kept up to date.
void GamePads::setKey(Pad& pad, const std::string& key, bool down, Input* in) {
    if (down ? !pad.held.insert(key).second : pad.held.erase(key) == 0) return;
    if (in) in->keyEvent(key, down);
}

// Two thresholds keep a shaky axis from repeating the key: it goes down above kPress and up below
// kRelease, and in between it stays as it was. `held` is read once, so a call sends at most one
// event.
void GamePads::axisKey(Pad& pad, const std::string& key, float value, Input* in) {
    const bool held = pad.held.count(key) != 0;
    if (!held && value > kPress) setKey(pad, key, true, in);
    if (held && value < kRelease) setKey(pad, key, false, in);
}

// True means the event was a controller event, even if it came from an unknown pad or changed
// nothing.
bool GamePads::handle(const SDL_Event& e, Input* in) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // In this event `which` is a device index; in the others it is an instance id.
        if (open(e.cdevice.which) && in) in->controllerEvent(true);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        // SDL lets go of its buttons and centres its axes before this comes.
        if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
            sdl().GameControllerClose(it->second.controller);
            pads_.erase(it);
            if (in) in->controllerEvent(false);
        }
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (auto it = pads_.find(e.cbutton.which); it != pads_.end())
            if (const char* key = buttonKey(e.cbutton.button))
                setKey(it->second, key, e.type == SDL_CONTROLLERBUTTONDOWN, in);
        return true;
    case SDL_CONTROLLERAXISMOTION:
        if (auto it = pads_.find(e.caxis.which); it != pads_.end()) {
            const float v = axisValue(e.caxis.value);
            switch (e.caxis.axis) {
            case SDL_CONTROLLER_AXIS_LEFTX:
                // Each direction gets its own sign: at v = -0.8 "stick left" sees 0.8 and "stick
                // right" -0.8, so one push cannot press both.
                axisKey(it->second, "stick left", -v, in);
                axisKey(it->second, "stick right", v, in);
                break;
            case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                axisKey(it->second, "pad lt", v, in);
                break;
            case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                axisKey(it->second, "pad rt", v, in);
                break;
            default:
                break;
            }
        }
        return true;
    default:
        return false;
    }
}

void GamePads::feedTilt(Input& in) {
    if (pads_.empty()) {
        // The last one pulled out: the device lies level again.
        if (tilting_) {
            in.setStick(Vec2(0));
            in.setAcceleration({0, 0, -1});
        }
        // Clearing the flag makes the reset happen once; later calls without a pad leave Input
        // untouched.
        tilting_ = false;
        return;
    }
    tilting_ = true;
    Vec2 stick{0};
    // Sticks of all pads are added without a limit, so two pushed fully right give 2. SDL's y
    // grows downwards, hence the subtraction: up is positive here.
    for (auto& [id, pad] : pads_) {
        stick.x +=
            axisValue(sdl().GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_LEFTX));
        stick.y -=
            axisValue(sdl().GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_LEFTY));
    }
    // The dead zone tests the length of the sum, not each axis, and beyond it the value is passed
    // on unscaled.
    if (glm::length(stick) < kDeadZone) stick = Vec2(0);
    in.setStick(stick);
    // The stick leans the level vector (0, 0, -1): half right gives (0.5, 0, -1).
    in.setAcceleration({stick.x, stick.y, -1});
}

} // namespace platform
