#pragma once

#include "platform/core/Math.h"

#include <string>
#include <vector>

namespace platform {

// One scripted input event; `t` is seconds since start, unscaled.
struct ScriptEvent {
    enum class Kind { Press, Release, Tap, Touch, KeyDown, KeyUp, Tilt, Focus };
    double t = 0;
    Kind kind = Kind::Tap;
    std::string name; // object name for press/release, key name for keys
    Vec2 pos{0, 0};   // pixels, origin top-left
    int touchId = 0;
    std::string phase; // began|moved|stationary|ended|cancelled
    Vec3 tilt{0, 0, 0};
    bool focused = true; // focus: false lost, true regained (delivered by the app, not a sink)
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
// per change, not per repeat; `focused` is the state so far); everything else goes to the
// sink.
void playScriptEvent(Engine& engine, ScriptInputSink* sink, const ScriptEvent& event,
                     bool& focused);

// An hour of input at one event every 36 ms; a longer script is refused, not swallowed.
constexpr size_t kMaxScriptEvents = 100'000;

// Reads {"events": [...]} sorted by time. Returns "" or an error naming the file and event.
std::string parseInputScript(const std::string& text, const std::string& file,
                             std::vector<ScriptEvent>& out);
// The same from a file, read as a stream.
std::string readInputScript(const std::string& path, std::vector<ScriptEvent>& out);

} // namespace platform
