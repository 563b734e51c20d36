#pragma once

#include "platform/core/Math.h"

#include <string>
#include <vector>

namespace platform {

// One scripted input event; `t` is seconds since start, unscaled.
struct ScriptEvent {
    enum class Kind { Press, Release, Tap, Touch, KeyDown, KeyUp, Tilt, Focus, Controller, Size };
    double t = 0;
    Kind kind = Kind::Tap;
    std::string name; // object name for press/release, key name for keys
    // Pixels, origin top-left; in double so that a recorded touch turns back into the very
    // position the host gave (the flip to bottom-left is exact in double).
    glm::dvec2 pos{0, 0};
    int touchId = 0;
    std::string phase; // began|moved|stationary|ended|cancelled
    Vec3 tilt{0, 0, 0};
    bool focused = true;   // focus: false lost, true regained (delivered by the app, not a sink)
    bool connected = true; // controller: plugged in (true) or pulled out (false)
    Vec2 size{0, 0};       // size: the screen's new size in pixels (delivered by the app)
};

// A whole script: its events by time, and what a recording adds.
struct InputScript {
    std::vector<ScriptEvent> events;
    // The frame times of a recorded run, one a frame in order (from its "frames" events);
    // empty when the script has none.
    std::vector<float> frameTimes;
    // The screen size the recorded run started with ("screen": [w, h]); 0 when not given.
    Vec2 screen{0, 0};
    // The recording stops short (its run died before closing it): the whole events before
    // the cut were read and play as they are.
    bool cutShort = false;
};

const char* scriptEventKindName(ScriptEvent::Kind kind);

// Whatever carries out scripted input (the input module). Kinds it cannot do are refused
// before the run starts.
class ScriptInputSink {
public:
    virtual ~ScriptInputSink() = default;
    virtual bool supports(ScriptEvent::Kind kind) const = 0;
    virtual void apply(const ScriptEvent& event) = 0;
};

class Engine;

// Plays one event: a focus change reaches the behaviours as the window host sends it (once
// per change, not per repeat; `focused` is the state so far); a size change sets the engine's
// screen size; everything else goes to the sink.
void playScriptEvent(Engine& engine, ScriptInputSink* sink, const ScriptEvent& event,
                     bool& focused);

// An hour of input at one event every 36 ms; a longer script is refused, not swallowed.
constexpr size_t kMaxScriptEvents = 100'000;
// Ten hours of recorded frames at 60 a second.
constexpr size_t kMaxRecordedFrames = 2'160'000;

// One event as a line of a script: the JSON object parseInputScript reads back to the same
// event (numbers round-trip exactly).
std::string scriptEventJson(const ScriptEvent& event);

// Reads {"events": [...]} sorted by time. Returns "" or an error naming the file and event.
// A recording (with "screen") that simply stops after "events" began is cut short, not bad.
std::string parseInputScript(const std::string& text, const std::string& file, InputScript& out);
std::string parseInputScript(const std::string& text, const std::string& file,
                             std::vector<ScriptEvent>& out);
// The same from a file, read as a stream.
std::string readInputScript(const std::string& path, InputScript& out);
std::string readInputScript(const std::string& path, std::vector<ScriptEvent>& out);

} // namespace platform
