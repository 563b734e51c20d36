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

    struct Line {
        LogLevel level;
        std::string text;
    };

    // Receives every line written, from any thread, while it lives. Captures are independent:
    // each test world holds its own, and one ending does not stop another. A quiet capture
    // also keeps lines off the terminal while it lives.
    class Capture {
    public:
        explicit Capture(bool quiet = true);
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        std::vector<Line> lines() const;
        bool contains(std::string_view fragment) const;
        // Lines containing `fragment`; only those of `level` when it is given.
        int count(std::string_view fragment) const;
        int count(std::string_view fragment, LogLevel level) const;
        void clear();

    private:
        friend class Log;
        bool quiet_;
        std::vector<Line> lines_; // guarded by the log's lock
    };

    // One process-wide capture for tests without a test world (nested starts restart it).
    static void startCapture();
    static std::vector<Line> stopCapture();
    static std::vector<Line> captured();
    static bool capturedContains(std::string_view fragment);
};

} // namespace platform
