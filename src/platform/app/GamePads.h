#pragma once

#include "platform/core/Math.h"

#include <map>
#include <set>
#include <string>

union SDL_Event;
struct _SDL_GameController;

namespace platform {

class Input;

// Game controllers as the input module sees them: buttons and the analogue controls as keys
// by name, so that scenes bind them like any key, and plugging one in or pulling it out.
//
//   A "pad a", B "pad b", X "pad x", Y "pad y", Start "pad start", Back "pad back",
//   d-pad "pad left" / "pad right" / "pad up" / "pad down",
//   left stick pushed sideways "stick left" / "stick right",
//   triggers "pad lt" / "pad rt" (held while pulled past half way).
//
// The left stick also stands in for tilt on a machine without a tilt sensor.
class GamePads {
public:
    GamePads() = default;
    GamePads(const GamePads&) = delete;
    GamePads& operator=(const GamePads&) = delete;
    ~GamePads();

    // Opens the controllers already plugged in (SDL's game controller system is running).
    void openAll();
    // Closes them (before the game controller system stops).
    void closeAll();
    // Controller events; false for any other event. `in` may be null (nothing to feed).
    bool handle(const SDL_Event& e, Input* in);
    // Once a frame: the stick as tilt, where no tilt sensor speaks for the device.
    void feedTilt(Input& in);
    size_t count() const { return pads_.size(); }

    // An analogue control becomes a key past `kPress` of its travel and lets go below
    // `kRelease`, so a hand resting near the edge does not flicker it.
    static constexpr float kPress = 0.5f, kRelease = 0.3f;
    // Below this the stick counts as centred for tilt (a worn stick rests off centre).
    static constexpr float kDeadZone = 0.15f;

private:
    struct Pad {
        _SDL_GameController* controller = nullptr;
        std::set<std::string> held; // keys this controller holds down
    };
    bool open(int deviceIndex);
    void setKey(Pad& pad, const std::string& key, bool down, Input* in);
    void axisKey(Pad& pad, const std::string& key, float value, Input* in);
    std::map<int, Pad> pads_; // by joystick instance id
    bool tilting_ = false;    // the stick spoke for the tilt last frame
};

} // namespace platform
