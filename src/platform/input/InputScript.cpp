/*
 * Reads JSON input scripts into time-sorted events, writes single events back as JSON lines and
 * plays an event into the engine or a sink. The text and file entry points end in parseScript,
 * which hands every element of "events" to readEvent while the JSON parser is still running.
 * Errors travel as strings, "" meaning success, and a failed parse leaves the result reset instead
 * of half filled. Events gather in one list and recorded frame times in another, and only the
 * events are sorted.
 */
#include "platform/input/InputScript.h"

#include "platform/core/Engine.h"
#include "platform/core/FileRead.h"
#include "platform/core/JsonFile.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace platform {

// The names double as the JSON keys that scriptEventJson writes. readEvent compares keys with its
// own literals, so a kind added or renamed here has to change there too.
const char* scriptEventKindName(ScriptEvent::Kind k) {
    switch (k) {
    case ScriptEvent::Kind::Press:
        return "press";
    case ScriptEvent::Kind::Release:
        return "release";
    case ScriptEvent::Kind::Tap:
        return "tap";
    case ScriptEvent::Kind::Touch:
        return "touch";
    case ScriptEvent::Kind::KeyDown:
        return "keyDown";
    case ScriptEvent::Kind::KeyUp:
        return "keyUp";
    case ScriptEvent::Kind::Tilt:
        return "tilt";
    case ScriptEvent::Kind::Focus:
        return "focus";
    case ScriptEvent::Kind::Controller:
        return "controller";
    case ScriptEvent::Kind::Size:
        return "size";
    }
    return "?";
}

namespace {

// Takes an array of exactly `n` finite numbers within 1e7 either way. `out` is filled as it goes:
// [1, "a"] has already stored 1 when it returns false, so callers must drop `out` on failure.
template <class T> bool readNumbers(const nlohmann::json& j, T* out, size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        const double d = j[i].get<double>();
        if (!std::isfinite(d) || std::abs(d) > 1e7) return false;
        out[i] = static_cast<T>(d);
    }
    return true;
}

// A screen size in whole pixels (a window can be made smaller than --size allows).
bool readSize(const nlohmann::json& j, Vec2& out) {
    float p[2];
    if (!readNumbers(j, p, 2)) return false;
    // 800.5 fails the floor test and 0 the lower bound. Whole numbers up to 16384 are exact in
    // float, so an accepted size loses nothing.
    for (float v : p)
        if (v < 1 || v > 16384 || v != std::floor(v)) return false;
    out = {p[0], p[1]};
    return true;
}

// Frame times of a recorded run, each as --frame-time takes it.
bool readFrames(const nlohmann::json& j, std::vector<float>& out) {
    // Appends to `out` without clearing it, so the groups of successive "frames" events join into
    // one list in file order. An empty group is refused.
    if (!j.is_array() || j.empty()) return false;
    for (const auto& v : j) {
        if (!v.is_number()) return false;
        const double d = v.get<double>();
        // Tested as a negated range so that a NaN, for which both comparisons are false, is
        // refused as well.
        if (!(d > 0 && d <= 0.25)) return false;
        out.push_back(static_cast<float>(d));
    }
    return true;
}

// Thrown out of the parser's callback to stop reading at once. It is no nlohmann exception, so the
// handlers for those in parseScript cannot take it, and its message already names the file and
// event.
struct ScriptError {
    std::string message;
};

// One event object into `ev` (a "frames" event into `frames` instead, with `isFrames` set);
// "" or what is wrong with it.
std::string readEvent(const nlohmann::json& e, ScriptEvent& ev, std::vector<float>& frames,
                      bool& isFrames) {
    static const char* phases[] = {"began", "moved", "stationary", "ended", "cancelled"};
    if (!e.is_object()) return "an event is a JSON object";
    // The order matters: operator[] on a const object needs the key to exist, so contains() must
    // come first, and get<double>() needs the number check before it.
    if (!e.contains("t") || !e["t"].is_number() || !std::isfinite(e["t"].get<double>()) ||
        e["t"].get<double>() < 0)
        return "needs \"t\", seconds >= 0";
    ev.t = e["t"].get<double>();
    // Counts the keys other than "t". Fields are stored as their keys come up, so {"t": 1, "tap":
    // [1, 2], "focus": true} fills parts of both kinds and is refused only after the loop, with a
    // count of 2.
    int kinds = 0;
    for (auto& [key, v] : e.items()) {
        if (key == "t") continue;
        ++kinds;
        if (key == "press" || key == "release" || key == "keyDown" || key == "keyUp") {
            if (!v.is_string() || v.get<std::string>().empty())
                return "\"" + key + "\" needs a name";
            ev.name = v.get<std::string>();
            ev.kind = key == "press"     ? ScriptEvent::Kind::Press
                      : key == "release" ? ScriptEvent::Kind::Release
                      : key == "keyDown" ? ScriptEvent::Kind::KeyDown
                                         : ScriptEvent::Kind::KeyUp;
        } else if (key == "tap") {
            double p[2];
            if (!readNumbers(v, p, 2)) return "\"tap\" needs [x, y]";
            ev.kind = ScriptEvent::Kind::Tap;
            ev.pos = {p[0], p[1]};
        } else if (key == "tilt") {
            float p[3];
            if (!readNumbers(v, p, 3)) return "\"tilt\" needs [x, y, z]";
            ev.kind = ScriptEvent::Kind::Tilt;
            ev.tilt = {p[0], p[1], p[2]};
        } else if (key == "focus") {
            if (!v.is_boolean()) return "\"focus\" needs true (regained) or false (lost)";
            ev.kind = ScriptEvent::Kind::Focus;
            ev.focused = v.get<bool>();
        } else if (key == "controller") {
            if (!v.is_boolean())
                return "\"controller\" needs true (plugged in) or false (pulled out)";
            ev.kind = ScriptEvent::Kind::Controller;
            ev.connected = v.get<bool>();
        } else if (key == "size") {
            if (!readSize(v, ev.size)) return "\"size\" needs [w, h], whole pixels 1..16384";
            ev.kind = ScriptEvent::Kind::Size;
        } else if (key == "frames") {
            if (!readFrames(v, frames))
                return "\"frames\" needs a list of frame times in (0, 0.25] seconds";
            isFrames = true;
        } else if (key == "touch") {
            double p[2];
            // Each test guards the next: the object check comes before contains(), and contains()
            // before the lookup. readNumbers is last and fills `p` for the position.
            if (!v.is_object() || !v.contains("id") || !v["id"].is_number_integer() ||
                !v.contains("phase") || !v["phase"].is_string() || !v.contains("pos") ||
                !readNumbers(v["pos"], p, 2))
                return "\"touch\" needs {\"id\", \"phase\", \"pos\": [x, y]}";
            const std::string phase = v["phase"].get<std::string>();
            if (std::find(std::begin(phases), std::end(phases), phase) == std::end(phases))
                return "unknown touch phase '" + phase + "'";
            // Read as 64 bits and range-checked before narrowing, so an id of 5000000000 is
            // refused instead of wrapping into a valid int.
            const auto id = v["id"].get<int64_t>();
            if (id < 0 || id > 1000) return "touch id must be 0..1000";
            ev.kind = ScriptEvent::Kind::Touch;
            ev.touchId = static_cast<int>(id);
            ev.phase = phase;
            ev.pos = {p[0], p[1]};
        } else {
            return "unknown event kind '" + key + "'";
        }
    }
    if (kinds != 1)
        return "needs exactly one of press, release, tap, touch, keyDown, keyUp, tilt, focus, "
               "controller, size, frames";
    return "";
}

// Streams the document: each event is read and dropped as soon as its object closes, so a
// long script costs its events, not a parsed tree several times their size.
// `length`: the bytes of the whole input, to tell a text that stops short from a bad one.
template <class Input>
std::string parseScript(Input&& input, size_t length, const std::string& file,
                        InputScript& script) {
    // Starts from an empty result whatever the caller passed in. `out` refers to the member
    // itself, so it stays valid through the later resets too.
    script = InputScript{};
    std::vector<ScriptEvent>& out = script.events;
    std::string rootKey;
    nlohmann::json screen; // "screen", as read so far
    size_t index = 0;
    bool sawEvents = false, inEvents = false;
    // The parser calls this at every step. The root object has depth 0, its keys and their arrays
    // depth 1, and the elements of those arrays depth 2, so an event object closes at depth 2.
    auto onEvent = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using E = nlohmann::json::parse_event_t;
        if (depth > kMaxJsonDepth)
            throw ScriptError{file + ": nested deeper than " + std::to_string(kMaxJsonDepth) +
                              " levels"};
        // Remembers the latest top-level key, since the events that follow carry only a depth and
        // a value.
        if (event == E::key && depth == 1) rootKey = parsed.get<std::string>();
        // Copied as soon as its array closes, because a parse that fails later returns no tree to
        // take it from.
        if (depth == 1 && event == E::array_end && rootKey == "screen") screen = parsed;
        if (depth == 1 && rootKey == "events" && event == E::array_start)
            sawEvents = inEvents = true;
        // Without this the numbers of a "screen": [800, 600] placed after "events", also at depth
        // 2, would be taken for events.
        if (depth == 1 && event == E::array_end) inEvents = false;
        if (depth != 2 || !inEvents ||
            (event != E::object_end && event != E::value && event != E::array_end))
            return true;
        // A whole element of "events" has been read.
        const std::string at = file + ": events[" + std::to_string(index++) + "]";
        if (out.size() >= kMaxScriptEvents)
            throw ScriptError{at + ": more than " + std::to_string(kMaxScriptEvents) +
                              " events; split the script"};
        ScriptEvent ev;
        bool isFrames = false;
        if (auto e = readEvent(parsed, ev, script.frameTimes, isFrames); !e.empty())
            throw ScriptError{at + ": " + e};
        // Checked once the element's whole list is in, so the limit is passed by one list at most
        // before the parse stops.
        if (script.frameTimes.size() > kMaxRecordedFrames)
            throw ScriptError{at + ": more than " + std::to_string(kMaxRecordedFrames) +
                              " recorded frames"};
        if (!isFrames) out.push_back(std::move(ev));
        // False makes the parser discard the element, so "events" ends up as an empty array in `j`
        // and the data lives only in `script`.
        return false;
    };
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(std::forward<Input>(input), onEvent);
    } catch (const ScriptError& e) {
        script = InputScript{};
        return e.message;
    } catch (const nlohmann::json::parse_error& e) {
        // A recording (it starts with "screen") whose run died before closing it, a crash or
        // a power cut, stops past its last byte: what it holds is what a bug report needs. A
        // script written by hand and left open stays an error.
        if (screen.is_null() || !sawEvents || e.byte <= length) {
            // Running out of text is reported at one past the last byte: a 500-byte recording cut
            // short fails at 501 and is kept, while a stray character at byte 300 ends here.
            script = InputScript{};
            return file + ": " + jsonErrorText(e);
        }
        // The finished events and frame times are already in `script`. The element open at the cut
        // never closed, so it never reached readEvent.
        script.cutShort = true;
        j = {{"screen", screen}, {"events", nlohmann::json::array()}};
    } catch (const nlohmann::json::exception& e) {
        // Other JSON errors, such as a number too large for a double. parse_error derives from
        // this type, so its handler has to stand first.
        script = InputScript{};
        return file + ": " + jsonErrorText(e);
    }
    if (!j.is_object() || !sawEvents || !j.contains("events") || !j["events"].is_array()) {
        script = InputScript{};
        return file + ": input is {\"events\": [...]}";
    }
    // "screen" is optional; without it the size stays 0.
    if (j.contains("screen") && !readSize(j["screen"], script.screen)) {
        script = InputScript{};
        return file + ": \"screen\" needs [w, h], whole pixels 1..16384";
    }
    // Stable, so events with the same time keep their file order: a press and a release both at
    // 1.0 still play in the order written.
    std::stable_sort(out.begin(), out.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.t < b.t; });
    return "";
}

} // namespace

std::string scriptEventJson(const ScriptEvent& e) {
    using K = ScriptEvent::Kind;
    nlohmann::ordered_json j; // "t" first, as people write them
    j["t"] = e.t;
    const char* key = scriptEventKindName(e.kind);
    switch (e.kind) {
    case K::Press:
    case K::Release:
    case K::KeyDown:
    case K::KeyUp:
        j[key] = e.name;
        break;
    case K::Tap:
        j[key] = {e.pos.x, e.pos.y};
        break;
    case K::Touch:
        // A braced list of pairs that each start with a string becomes a JSON object, while the
        // two plain numbers of "pos" become an array, which is the form readEvent expects.
        j[key] = {{"id", e.touchId}, {"phase", e.phase}, {"pos", {e.pos.x, e.pos.y}}};
        break;
    case K::Tilt:
        j[key] = {e.tilt.x, e.tilt.y, e.tilt.z};
        break;
    case K::Focus:
        j[key] = e.focused;
        break;
    case K::Controller:
        j[key] = e.connected;
        break;
    case K::Size:
        j[key] = {e.size.x, e.size.y};
        break;
    }
    // An indent of -1 keeps the object on one line. Invalid UTF-8 in a name is written as the
    // replacement character, where the default handler would throw.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void playScriptEvent(Engine& engine, ScriptInputSink* sink, const ScriptEvent& event,
                     bool& focused) {
    if (event.kind == ScriptEvent::Kind::Size) {
        engine.setScreenSize(event.size);
        return;
    }
    if (event.kind != ScriptEvent::Kind::Focus) {
        // Without a sink the event is dropped silently.
        if (sink) sink->apply(event);
        return;
    }
    // Starting focused, a "focus": true does nothing, the first false pauses the application and a
    // second false is ignored.
    if (event.focused == focused) return;
    focused = event.focused;
    engine.applicationPaused(!focused);
}

std::string parseInputScript(const std::string& text, const std::string& file, InputScript& out) {
    return parseScript(text, text.size(), file, out);
}

// Keeps only the events; frame times, screen size and the cut-short mark go away with the local
// script. After an error `out` is empty, because parseScript has reset what is moved from.
std::string parseInputScript(const std::string& text, const std::string& file,
                             std::vector<ScriptEvent>& out) {
    InputScript script;
    std::string e = parseScript(text, text.size(), file, script);
    out = std::move(script.events);
    return e;
}

std::string readInputScript(const std::string& path, std::vector<ScriptEvent>& out) {
    InputScript script;
    std::string e = readInputScript(path, script);
    out = std::move(script.events);
    return e;
}

// Holds the whole text in memory during the parse; its size is what tells a cut recording from a
// malformed one.
std::string readInputScript(const std::string& path, InputScript& out) {
    std::string text;
    if (auto e = readWholeFile(path, kMaxScriptFileBytes, text); !e.empty()) {
        // parseScript, which otherwise clears the result, is not reached on this path.
        out = InputScript{};
        return e;
    }
    return parseScript(text, text.size(), path, out);
}

} // namespace platform
