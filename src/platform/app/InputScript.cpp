/*
 * Turns the JSON text of an input script into a list of timed events, and gives event kinds their
 * script names. The parser checks each entry's time, then its single action, and stops at the
 * first fault with a message naming the file and event index. An empty string means success.
 * Events come out ordered by time, whatever their order in the file.
 */
#include "platform/app/InputScript.h"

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
    }
    return "?";
}

namespace {

// Accepts an array of exactly n finite numbers within ±1e7. On failure `out` may be partly filled,
// so callers use it only after a true result.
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

} // namespace

std::string parseInputScript(const std::string& text, const std::string& file,
                             std::vector<ScriptEvent>& out) {
    // Cleared before parsing, so nothing from an earlier script survives. After an error it may
    // still hold the events read before the bad one, not yet sorted.
    out.clear();
    nlohmann::json j;
    if (auto e = parseJsonText(text, file, j); !e.empty()) return e;
    if (!j.is_object() || !j.contains("events") || !j["events"].is_array())
        return file + ": input is {\"events\": [...]}";
    static const char* phases[] = {"began", "moved", "stationary", "ended", "cancelled"};
    for (size_t i = 0; i < j["events"].size(); ++i) {
        const auto& e = j["events"][i];
        const std::string at = file + ": events[" + std::to_string(i) + "]";
        if (!e.is_object()) return at + ": an event is a JSON object";
        if (!e.contains("t") || !e["t"].is_number() || !std::isfinite(e["t"].get<double>()) ||
            e["t"].get<double>() < 0)
            return at + ": needs \"t\", seconds >= 0";
        ScriptEvent ev;
        ev.t = e["t"].get<double>();
        // Counts the keys other than "t". A second action would overwrite fields of the first in
        // `ev`, so the count is checked before the event is kept: {"t": 1} gives 0, {"t": 1,
        // "press": "a", "tap": [5, 5]} gives 2, and both are refused.
        int kinds = 0;
        for (auto& [key, v] : e.items()) {
            if (key == "t") continue;
            ++kinds;
            if (key == "press" || key == "release" || key == "keyDown" || key == "keyUp") {
                if (!v.is_string() || v.get<std::string>().empty())
                    return at + ": \"" + key + "\" needs a name";
                ev.name = v.get<std::string>();
                ev.kind = key == "press"     ? ScriptEvent::Kind::Press
                          : key == "release" ? ScriptEvent::Kind::Release
                          : key == "keyDown" ? ScriptEvent::Kind::KeyDown
                                             : ScriptEvent::Kind::KeyUp;
            } else if (key == "tap") {
                float p[2];
                if (!readNumbers(v, p, 2)) return at + ": \"tap\" needs [x, y]";
                ev.kind = ScriptEvent::Kind::Tap;
                ev.pos = {p[0], p[1]};
            } else if (key == "tilt") {
                float p[3];
                if (!readNumbers(v, p, 3)) return at + ": \"tilt\" needs [x, y, z]";
                ev.kind = ScriptEvent::Kind::Tilt;
                ev.tilt = {p[0], p[1], p[2]};
            } else if (key == "touch") {
                float p[2];
                if (!v.is_object() || !v.contains("id") || !v["id"].is_number_integer() ||
                    !v.contains("phase") || !v["phase"].is_string() || !v.contains("pos") ||
                    !readNumbers(v["pos"], p, 2))
                    return at + ": \"touch\" needs {\"id\", \"phase\", \"pos\": [x, y]}";
                const std::string phase = v["phase"].get<std::string>();
                if (std::find(std::begin(phases), std::end(phases), phase) == std::end(phases))
                    return at + ": unknown touch phase '" + phase + "'";
                // Read as 64 bits and range-checked before narrowing, so an id such as 4294967297
                // is refused instead of wrapping to 1 in an int.
                const auto id = v["id"].get<int64_t>();
                if (id < 0 || id > 1000) return at + ": touch id must be 0..1000";
                ev.kind = ScriptEvent::Kind::Touch;
                ev.touchId = static_cast<int>(id);
                ev.phase = phase;
                ev.pos = {p[0], p[1]};
            } else {
                // Unknown keys are errors, so a misspelt action is reported instead of being
                // dropped.
                return at + ": unknown event kind '" + key + "'";
            }
        }
        if (kinds != 1)
            return at + ": needs exactly one of press, release, tap, touch, keyDown, keyUp, tilt";
        out.push_back(ev);
    }
    // Stable, so events with equal times keep their file order: a press and a release both at t =
    // 2 stay press first if written that way.
    std::stable_sort(out.begin(), out.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.t < b.t; });
    return "";
}

} // namespace platform
