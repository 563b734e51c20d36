/*
 * Writes input events and frame times to a JSON script as they happen. open() starts the event
 * array, record() and frame() add to it, and close() ends it, so the file is complete JSON only
 * after close(). Frame times gather in frames_ and go out as one entry.
 */
#include "platform/input/InputRecorder.h"

#include "platform/core/Log.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace platform {

std::string InputRecorder::open(const std::string& path, Vec2 screen) {
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) return path + ": cannot write the recording";
    path_ = path;
    out_ << "{\"screen\": " << nlohmann::json{screen.x, screen.y}.dump() << ", \"events\": [";
    return "";
}

void InputRecorder::writeLine(const std::string& json) {
    out_ << (first_ ? "\n" : ",\n") << json;
    first_ = false;
}

void InputRecorder::record(ScriptEvent e) {
    if (!isOpen() || full_) return;
    // A script longer than the reader takes would not play back at all: the recording stops.
    if (events_ + 1 >= kMaxScriptEvents) {
        // Further events and frames are ignored from here, but close() still completes the JSON.
        full_ = true;
        writeFrames();
        Log::error(path_ + ": the recording holds " + std::to_string(events_) +
                   " events, as many as a script can; it stops here");
        return;
    }
    writeFrames(); // the frames before this event come first, as their times do
    // Replaces whatever time the caller's event carried.
    e.t = t_;
    writeLine(scriptEventJson(e));
    ++events_;
}

void InputRecorder::frame(float dt) {
    if (!isOpen() || full_) return;
    // A group is stamped with the time at its first frame.
    if (frames_.empty()) framesStart_ = t_;
    frames_.push_back(dt);
    if (++frameCount_ >= kMaxRecordedFrames) {
        full_ = true;
        writeFrames();
        Log::error(path_ + ": the recording holds " + std::to_string(frameCount_) +
                   " frames, as many as a script can; it stops here");
        return;
    }
    if (frames_.size() >= kFramesPerGroup) {
        // Flushed per full group, so a run that dies before close() still leaves most of its input
        // on disk.
        writeFrames();
        out_.flush();
    }
}

void InputRecorder::writeFrames() {
    if (frames_.empty()) return;
    // Each time in the fewest digits that read back as the same float ("0.016666668").
    std::string line = "{\"t\": " + nlohmann::json(framesStart_).dump() + ", \"frames\": [";
    char digits[32];
    for (size_t i = 0; i < frames_.size(); ++i) {
        // to_chars writes no terminator, so the returned end marks where the digits stop.
        const auto end = std::to_chars(digits, digits + sizeof digits, frames_[i]).ptr;
        line.append(i ? "," : "").append(digits, end);
    }
    writeLine(line + "]}");
    ++events_;
    frames_.clear();
}

std::string InputRecorder::close() {
    if (!isOpen()) return "";
    writeFrames();
    out_ << "\n]}\n";
    // Closed before the check, because a failed write of buffered text may show only now.
    out_.close();
    if (!out_) return path_ + ": cannot write the recording";
    return "";
}

} // namespace platform
