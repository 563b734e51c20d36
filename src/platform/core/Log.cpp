#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool toStderr = true;
    bool capturing = false;
    std::vector<Log::Line> captured;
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
    if (s.toStderr) {
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
    }
    if (s.file) {
        std::fprintf(s.file, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
        std::fflush(s.file);
    }
    if (s.capturing) s.captured.push_back({level, std::string(message)});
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

void Log::startCapture() {
    std::lock_guard lock(state().mutex);
    state().capturing = true;
    state().captured.clear();
}

std::vector<Log::Line> Log::stopCapture() {
    std::lock_guard lock(state().mutex);
    state().capturing = false;
    return std::move(state().captured);
}

std::vector<Log::Line> Log::captured() {
    std::lock_guard lock(state().mutex);
    return state().captured;
}

bool Log::capturedContains(std::string_view fragment) {
    std::lock_guard lock(state().mutex);
    for (const auto& line : state().captured)
        if (line.text.find(fragment) != std::string::npos) return true;
    return false;
}

} // namespace platform
