#include "platform/input/InputScript.h"

#include "platform/core/Engine.h"
#include "platform/core/FileRead.h"
#include "platform/core/JsonFile.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace platform {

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
    }
    return "?";
}

namespace {

bool readNumbers(const nlohmann::json& j, float* out, size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        const double d = j[i].get<double>();
        if (!std::isfinite(d) || std::abs(d) > 1e7) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}

struct ScriptError {
    std::string message;
};

// One event object into `ev`; "" or what is wrong with it.
std::string readEvent(const nlohmann::json& e, ScriptEvent& ev) {
    static const char* phases[] = {"began", "moved", "stationary", "ended", "cancelled"};
    if (!e.is_object()) return "an event is a JSON object";
    if (!e.contains("t") || !e["t"].is_number() || !std::isfinite(e["t"].get<double>()) ||
        e["t"].get<double>() < 0)
        return "needs \"t\", seconds >= 0";
    ev.t = e["t"].get<double>();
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
            float p[2];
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
        } else if (key == "touch") {
            float p[2];
            if (!v.is_object() || !v.contains("id") || !v["id"].is_number_integer() ||
                !v.contains("phase") || !v["phase"].is_string() || !v.contains("pos") ||
                !readNumbers(v["pos"], p, 2))
                return "\"touch\" needs {\"id\", \"phase\", \"pos\": [x, y]}";
            const std::string phase = v["phase"].get<std::string>();
            if (std::find(std::begin(phases), std::end(phases), phase) == std::end(phases))
                return "unknown touch phase '" + phase + "'";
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
        return "needs exactly one of press, release, tap, touch, keyDown, keyUp, tilt, focus";
    return "";
}

// Streams the document: each event is read and dropped as soon as its object closes, so a
// long script costs its events, not a parsed tree several times their size.
template <class Input>
std::string parseScript(Input&& input, const std::string& file, std::vector<ScriptEvent>& out) {
    out.clear();
    std::string rootKey;
    size_t index = 0;
    bool sawEvents = false, inEvents = false;
    auto onEvent = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using E = nlohmann::json::parse_event_t;
        if (depth > kMaxJsonDepth)
            throw ScriptError{file + ": nested deeper than " + std::to_string(kMaxJsonDepth) +
                              " levels"};
        if (event == E::key && depth == 1) rootKey = parsed.get<std::string>();
        if (depth == 1 && rootKey == "events" && event == E::array_start)
            sawEvents = inEvents = true;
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
        if (auto e = readEvent(parsed, ev); !e.empty()) throw ScriptError{at + ": " + e};
        out.push_back(std::move(ev));
        return false;
    };
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(std::forward<Input>(input), onEvent);
    } catch (const ScriptError& e) {
        out.clear();
        return e.message;
    } catch (const nlohmann::json::exception& e) {
        out.clear();
        return file + ": " + jsonErrorText(e);
    }
    if (!j.is_object() || !sawEvents || !j.contains("events") || !j["events"].is_array()) {
        out.clear();
        return file + ": input is {\"events\": [...]}";
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.t < b.t; });
    return "";
}

} // namespace

void playScriptEvent(Engine& engine, ScriptInputSink* sink, const ScriptEvent& event,
                     bool& focused) {
    if (event.kind != ScriptEvent::Kind::Focus) {
        if (sink) sink->apply(event);
        return;
    }
    if (event.focused == focused) return;
    focused = event.focused;
    engine.applicationPaused(!focused);
}

std::string parseInputScript(const std::string& text, const std::string& file,
                             std::vector<ScriptEvent>& out) {
    return parseScript(text, file, out);
}

std::string readInputScript(const std::string& path, std::vector<ScriptEvent>& out) {
    std::string text;
    if (auto e = readWholeFile(path, kMaxScriptFileBytes, text); !e.empty()) {
        out.clear();
        return e;
    }
    return parseScript(text, path, out);
}

} // namespace platform
