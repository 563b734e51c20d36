#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>

namespace platform {
namespace {

struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool toStderr = true;
    int quietCaptures = 0;
    std::vector<Log::Capture*> captures;
    std::unique_ptr<Log::Capture> processCapture;
};

LogState& state() {
    static LogState s;
    return s;
}

} // namespace

void Log::info(std::string_view message) {
    write(LogLevel::Info, message);
}
void Log::error(std::string_view message) {
    write(LogLevel::Error, message);
}

void Log::write(LogLevel level, std::string_view message) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    const char* prefix = level == LogLevel::Error ? "[error] " : "[info] ";
    if (s.toStderr && s.quietCaptures == 0) {
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
    }
    if (s.file) {
        std::fprintf(s.file, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
        std::fflush(s.file);
    }
    for (Capture* c : s.captures)
        c->lines_.push_back({level, std::string(message)});
}

bool Log::openFile(const std::string& path) {
    LogState& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (s.file) std::fclose(s.file);
        s.file = nullptr;
        if (path.empty()) return true;
        s.file = std::fopen(path.c_str(), "a");
        if (s.file) return true;
    }
    error("cannot open log file '" + path + "'");
    return false;
}

void Log::setStderr(bool enabled) {
    std::lock_guard lock(state().mutex);
    state().toStderr = enabled;
}

Log::Capture::Capture(bool quiet) : quiet_(quiet) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
    if (quiet_) ++s.quietCaptures;
}

Log::Capture::~Capture() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
    if (quiet_) --s.quietCaptures;
}

std::vector<Log::Line> Log::Capture::lines() const {
    std::lock_guard lock(state().mutex);
    return lines_;
}

bool Log::Capture::contains(std::string_view fragment) const {
    return count(fragment) > 0;
}

int Log::Capture::count(std::string_view fragment) const {
    std::lock_guard lock(state().mutex);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) {
        return l.text.find(fragment) != std::string::npos;
    }));
}

int Log::Capture::count(std::string_view fragment, LogLevel level) const {
    std::lock_guard lock(state().mutex);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) {
        return l.level == level && l.text.find(fragment) != std::string::npos;
    }));
}

void Log::Capture::clear() {
    std::lock_guard lock(state().mutex);
    lines_.clear();
}

void Log::startCapture() {
    stopCapture();
    // Not quiet: the process capture never changed what reaches the terminal.
    auto c = std::make_unique<Capture>(false);
    std::lock_guard lock(state().mutex);
    state().processCapture = std::move(c);
}

std::vector<Log::Line> Log::stopCapture() {
    std::unique_ptr<Capture> c;
    {
        std::lock_guard lock(state().mutex);
        c = std::move(state().processCapture);
    }
    if (!c) return {};
    std::vector<Line> lines = c->lines();
    return lines; // the capture unregisters itself here, outside the lock
}

std::vector<Log::Line> Log::captured() {
    std::lock_guard lock(state().mutex);
    return state().processCapture ? state().processCapture->lines_ : std::vector<Line>{};
}

bool Log::capturedContains(std::string_view fragment) {
    std::lock_guard lock(state().mutex);
    if (!state().processCapture) return false;
    for (const auto& line : state().processCapture->lines_)
        if (line.text.find(fragment) != std::string::npos) return true;
    return false;
}

} // namespace platform
