/*
 * Checks scripted input from text to effect: parsing JSON into events sorted by time, writing
 * events back out as JSON, reading files, recordings that break off, and playing events into an
 * engine. The parser returns an error text, empty on success, that names the file and, for a bad
 * event, its index. A failed read must leave the event list empty. A recording differs from a
 * script written by hand in having a "screen" entry, and this decides whether an unfinished text
 * counts as cut short or as a mistake.
 */
#include "platform/input/InputScript.h"
#include "platform/input/InputRecorder.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace platform;

namespace {

TEST(InputScript, ReadsEveryKindSortedByTime) {
    std::vector<ScriptEvent> events;
    // The times stand in the file as 3, 1, 0.5, 2, 2 and come out as 0.5, 1, 2, 2, 3.
    ASSERT_EQ(parseInputScript(R"({"events": [
        {"t": 3, "focus": true}, {"t": 1, "focus": false}, {"t": 0.5, "press": "gasPedal"},
        {"t": 2, "tilt": [0.5, 0, -1]}, {"t": 2, "touch": {"id": 3, "phase": "moved",
        "pos": [10, 20]}}]})",
                               "ride.json", events),
              "");
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].kind, ScriptEvent::Kind::Press);
    EXPECT_EQ(events[1].kind, ScriptEvent::Kind::Focus);
    EXPECT_FALSE(events[1].focused);
    EXPECT_EQ(events[2].kind, ScriptEvent::Kind::Tilt) << "equal times keep the file's order";
    EXPECT_EQ(events[3].touchId, 3);
    EXPECT_TRUE(events[4].focused);
}

TEST(InputScript, BadScriptsAreOneErrorNamingTheFileAndEvent) {
    struct Case {
        std::string text, error;
    };
    // 300 brackets opened and closed again, so the nesting depth is the one thing wrong with the
    // text.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    // 1e400 is too large even for a double, so the JSON parser itself stops and no event index is
    // given. 1e39 fits a double but not a float, so it is refused later, by the check of that
    // event's field. Where one text holds two bad events, as with the empty one followed by one of
    // two kinds, the first is the one reported.
    const Case cases[] = {
        {R"({"events": [{"t": 1e400, "tap": [1, 2]}]})", "ride.json: number overflow"},
        {R"({"events": [{"t": 0, "tap": [-1e999, 2]}]})", "ride.json: number overflow"},
        {R"({"events": [{"t": 0, "tilt": [1e39, 0, 0]}]})", "events[0]: \"tilt\" needs"},
        {R"({"events": [{"t": 0, "focus": 1}]})", "events[0]: \"focus\" needs true"},
        {R"({"events": [{"t": 0, "controller": "yes"}]})", "events[0]: \"controller\" needs"},
        {R"({"events": [{"t": 0, "size": [0, 720]}]})", "events[0]: \"size\" needs [w, h]"},
        {R"({"events": [{"t": 0, "size": [10.5, 720]}]})", "events[0]: \"size\" needs [w, h]"},
        {R"({"events": [{"t": 0, "frames": [0.01, 0]}]})", "events[0]: \"frames\" needs"},
        {R"({"events": [{"t": 0, "frames": [0.3]}]})", "events[0]: \"frames\" needs"},
        {R"({"events": [{"t": 0, "frames": []}]})", "events[0]: \"frames\" needs"},
        {R"({"screen": [1280], "events": []})", "ride.json: \"screen\" needs [w, h]"},
        {R"({"events": [{"t": 0}, {"t": 1, "focus": true, "tap": [0, 0]}]})",
         "events[0]: needs exactly one of"},
        {R"({"events": [{"t": -1, "focus": true}]})", "events[0]: needs \"t\""},
        {R"({"events": [7]})", "events[0]: an event is a JSON object"},
        {R"({"events": {"t": 0, "focus": true}})", "ride.json: input is {\"events\""},
        {R"([])", "ride.json: input is {\"events\""},
        {R"({"events": [)", "ride.json: parse error at line 1"},
        {R"({"events": )" + deep + "}", "ride.json: nested deeper than"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptEvent> events;
        const std::string e = parseInputScript(c.text, "ride.json", events);
        EXPECT_NE(e.find(c.error), std::string::npos) << c.text.substr(0, 80) << "\n -> " << e;
        // Holds for errors at any depth, so a caller that goes on after a failure has no half-read
        // script to play.
        EXPECT_TRUE(events.empty());
    }
}

// Each kind written as a line of a recording reads back to the same event, numbers exactly.
TEST(InputScript, EventsWrittenReadBackTheSame) {
    // One event per entry of the order array, and the two must stay the same length. A new kind
    // belongs in both and in the switch below.
    std::vector<ScriptEvent> kinds(10);
    using K = ScriptEvent::Kind;
    const K order[] = {K::Press, K::Release, K::Tap,   K::Touch,      K::KeyDown,
                       K::KeyUp, K::Tilt,    K::Focus, K::Controller, K::Size};
    for (size_t i = 0; i < kinds.size(); ++i) {
        ScriptEvent& e = kinds[i];
        e.kind = order[i];
        // Thirds have no exact decimal form, so the times match only if enough digits are written
        // to restore the same double. The positions and tilts test the same for floats.
        e.t = 0.1 + 1.0 / 3.0 * static_cast<double>(i);
        e.name = "pad a";
        e.pos = {100.1f, 719.0 - static_cast<double>(0.3f)};
        e.touchId = 7;
        e.phase = "moved";
        e.tilt = {0.1f, -0.7f, -1.0f / 3.0f};
        e.focused = false;
        e.connected = false;
        e.size = {1366, 768};
    }
    // The frame times share the events array but are collected apart: they end up in frameTimes
    // and do not count among the events read. The text 0.016666668 must give the very float of
    // 1/60.
    std::string text =
        R"({"screen": [800, 600], "events": [{"t": 0, "frames": [0.1, 0.016666668]},)";
    // The comma goes in front of each event but the first, since the opening text already ends
    // with one.
    for (size_t i = 0; i < kinds.size(); ++i)
        text += (i ? "," : "") + scriptEventJson(kinds[i]);
    text += "]}";
    InputScript read;
    ASSERT_EQ(parseInputScript(text, "rec.json", read), "") << text;
    EXPECT_EQ(read.screen, Vec2(800, 600));
    EXPECT_EQ(read.frameTimes, (std::vector<float>{0.1f, 1.0f / 60.0f}));
    ASSERT_EQ(read.events.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) {
        const ScriptEvent &a = kinds[i], &b = read.events[i];
        SCOPED_TRACE(scriptEventJson(a));
        EXPECT_EQ(b.kind, a.kind);
        EXPECT_EQ(b.t, a.t);
        // Compares just the fields that belong to the kind. All of them were filled in above, but
        // a written line carries only its own, and the rest come back as defaults. A touch falls
        // through because it has a position like a tap.
        switch (a.kind) {
        case K::Press:
        case K::Release:
        case K::KeyDown:
        case K::KeyUp:
            EXPECT_EQ(b.name, a.name);
            break;
        case K::Touch:
            EXPECT_EQ(b.touchId, a.touchId);
            EXPECT_EQ(b.phase, a.phase);
            [[fallthrough]];
        case K::Tap:
            EXPECT_EQ(b.pos, a.pos);
            break;
        case K::Tilt:
            EXPECT_EQ(b.tilt, a.tilt);
            break;
        case K::Focus:
            EXPECT_EQ(b.focused, a.focused);
            break;
        case K::Controller:
            EXPECT_EQ(b.connected, a.connected);
            break;
        case K::Size:
            EXPECT_EQ(b.size, a.size);
            break;
        }
    }
}

// A script of millions of events is refused after the cap, read as a stream: it never
// becomes a parsed tree in memory.
TEST(InputScript, LongScriptsAreCappedWhileStreaming) {
    test::TempDir dir;
    const std::string path = dir.file("long.json");
    {
        std::ofstream out(path);
        out << "{\"events\": [";
        // Runs to kMaxScriptEvents inclusive, so the file holds exactly one event too many. Its
        // index, counted from 0, equals the cap, and that is the index the error must name.
        for (size_t i = 0; i <= kMaxScriptEvents; ++i)
            out << (i ? "," : "") << "{\"t\": " << i * 0.01 << ", \"tap\": [1, 2]}";
        out << "]}";
    }
    std::vector<ScriptEvent> events;
    const std::string e = readInputScript(path, events);
    // The path is part of the expected text, since readInputScript names the file it was given.
    EXPECT_NE(e.find(path + ": events[" + std::to_string(kMaxScriptEvents) + "]: more than"),
              std::string::npos)
        << e;
    EXPECT_TRUE(events.empty());
    EXPECT_NE(readInputScript(dir.file("missing.json"), events).find("cannot open"),
              std::string::npos);
}

// A recording whose run died stops wherever the disk got to: cut at any byte after its events
// began it reads the whole events before the cut; a script written by hand and left open, or a
// cut before the events, stays an error.
TEST(InputScript, ARecordingCutShortPlaysWhatItHolds) {
    test::TempDir dir;
    const std::string path = dir.file("rec.json");
    {
        // The recorder lives in its own block and is closed before the file is read.
        InputRecorder rec;
        ASSERT_EQ(rec.open(path, {800, 600}), "");
        ScriptEvent key;
        key.kind = ScriptEvent::Kind::KeyDown;
        key.name = "up";
        // Six frames of 0.25 s, with a key event in the odd ones: at 0.25, 0.75 and 1.25 s. That
        // gives the three events expected below.
        for (int i = 0; i < 6; ++i) {
            rec.setTime(i * 0.25);
            if (i % 2) rec.record(key);
            rec.frame(0.25f);
        }
        ASSERT_EQ(rec.close(), "");
    }
    InputScript whole;
    ASSERT_EQ(readInputScript(path, whole), "");
    ASSERT_FALSE(whole.cutShort);
    ASSERT_EQ(whole.events.size(), 3u);
    std::ifstream file(path, std::ios::binary);
    // Read and later written in binary, so that a cut length means the same number of bytes on any
    // platform.
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    // The searched text is 11 characters long, so this is the position just behind the opening
    // bracket of the events.
    const size_t eventsBegin = text.find("\"events\": [") + 11;
    size_t cuts = 0;
    for (size_t length = 0; length < text.size(); ++length) {
        const std::string cut = text.substr(0, length);
        SCOPED_TRACE("cut after: " + cut);
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before it is read. Truncating removes what the previous cut left.
        std::ofstream(dir.file("cut.json"), std::ios::binary | std::ios::trunc) << cut;
        InputScript read;
        const std::string e = readInputScript(dir.file("cut.json"), read);
        if (length < eventsBegin) {
            EXPECT_NE(e, "") << "before the events nothing is known";
            continue;
        }
        ASSERT_EQ(e, "");
        if (length + 1 == text.size()) break; // only the last newline is missing: whole
        ++cuts;
        // Reading succeeds, so this flag is how a caller learns that the recording is incomplete.
        EXPECT_TRUE(read.cutShort);
        EXPECT_EQ(read.screen, Vec2(800, 600));
        // Fatal, because the loop below uses the indices of the shorter list on the whole one.
        ASSERT_LE(read.events.size(), whole.events.size());
        EXPECT_TRUE(
            std::equal(read.frameTimes.begin(), read.frameTimes.end(), whole.frameTimes.begin()))
            << "the frame times are the first ones";
        for (size_t i = 0; i < read.events.size(); ++i)
            EXPECT_EQ(read.events[i].t, whole.events[i].t);
    }
    // Guards the loop itself: had it left early or treated most lengths as lying before the
    // events, its checks would have proved little.
    EXPECT_GT(cuts, text.size() / 2);
    // Written by hand (no "screen") and left open it is a mistake, not a cut.
    InputScript hand;
    EXPECT_NE(parseInputScript(R"({"events": [{"t": 0, "tap": [1, 2]},)", "ride.json", hand)
                  .find("parse error"),
              std::string::npos);
    EXPECT_FALSE(hand.cutShort);
    // A bad event before the cut is an error still.
    EXPECT_NE(parseInputScript(R"({"screen": [8, 6], "events": [{"t": 0, "tap": 1}, {"t")",
                               "rec.json", hand),
              "");
}

// Plain globals, because the listener is created by the scene loader from its type name and the
// test holds no pointer to it. The test clears them after loading, so calls made during loading do
// not count.
int gPauses = 0, gResumes = 0;

class PauseListener : public Behaviour {
public:
    void onApplicationPause(bool paused) override { ++(paused ? gPauses : gResumes); }
};

// Scripted focus reaches behaviours the way the window's focus does: once per change.
TEST(InputScript, FocusEventsReachBehavioursOncePerChange) {
    test::TestWorld world(false);
    // The type must be registered before the scene is loaded, since the scene refers to it by
    // name.
    world.engine().types().add<PauseListener>("PauseListener");
    ASSERT_EQ(world.loadSceneJson(R"({"objects": [{"name": "L", "components": [
        {"type": "PauseListener"}]}]})"),
              "");
    gPauses = gResumes = 0;
    // The caller owns the current focus state. playScriptEvent compares with it and updates it
    // through the reference, which is how repeated events are recognised.
    bool focused = true;
    ScriptEvent lost, back;
    lost.kind = back.kind = ScriptEvent::Kind::Focus;
    lost.focused = false;
    // Starting focused, the first "back" changes nothing, the first "lost" pauses, the second is
    // ignored, the next "back" resumes, and the last is ignored: one pause and one resume from
    // five events.
    for (const ScriptEvent* e : {&back, &lost, &lost, &back, &back})
        playScriptEvent(world.engine(), nullptr, *e, focused);
    EXPECT_EQ(gPauses, 1);
    EXPECT_EQ(gResumes, 1);
    EXPECT_TRUE(focused);
}

} // namespace
