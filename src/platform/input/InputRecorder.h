#pragma once

#include "platform/input/InputScript.h"

#include <fstream>
#include <string>
#include <vector>

namespace platform {

// Writes everything the player does as an --input script while the run goes on: each event as
// it comes and the frame times in groups of a second or so, so a run that ends badly still
// leaves what came before on disk. Played back with --input, the same build reaches the same
// state: every event carries the start time of the frame whose input poll takes it.
class InputRecorder {
public:
    InputRecorder() = default;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;
    ~InputRecorder() { close(); }

    // Starts the script at `path` for a run on a screen of this size; "" or the error.
    std::string open(const std::string& path, Vec2 screen);
    bool isOpen() const { return out_.is_open(); }
    // Seconds since the start, unscaled: the start of the frame that takes what comes next.
    void setTime(double t) { t_ = t; }
    double time() const { return t_; }
    void record(ScriptEvent event);
    // One frame ran for `dt` seconds.
    void frame(float dt);
    // Writes what is pending and ends the script; "" or the error. Safe to call twice.
    std::string close();

    // Frames written in one group at most.
    static constexpr size_t kFramesPerGroup = 60;

private:
    void writeFrames();
    void writeLine(const std::string& json);
    std::ofstream out_;
    std::string path_;
    double t_ = 0, framesStart_ = 0;
    std::vector<float> frames_;
    size_t events_ = 0, frameCount_ = 0;
    bool first_ = true, full_ = false;
};

} // namespace platform
