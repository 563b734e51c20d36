#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Error };

// One process-wide log. Safe to call from any thread: a worker-thread callback may log.
class Log {
public:
    static void info(std::string_view message);
    static void error(std::string_view message);
    static void write(LogLevel level, std::string_view message);

    // Also append every line to this file; an empty path closes it. Returns false (and logs
    // an error) when the file cannot be opened.
    static bool openFile(const std::string& path);
    static void setStderr(bool enabled);

    // Tests capture what was logged.
    struct Line {
        LogLevel level;
        std::string text;
    };
    static void startCapture();
    static std::vector<Line> stopCapture();
    static std::vector<Line> captured();
    static bool capturedContains(std::string_view fragment);
};

} // namespace platform
