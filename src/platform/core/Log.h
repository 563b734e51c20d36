#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Error };

// One process-wide log. Safe to call from any thread: a worker-thread callback may log.
// The terminal and the log file each fold immediate repeats into one counted line
// (LineFolder); the test capture gets every line as it was written. The file is buffered: an
// error not seen in the last second reaches the disk at once, everything else within a second.
// A message is always one line: control characters in it are written as escapes (\n, \x1b).
class Log {
public:
    static void info(std::string_view message);
    static void error(std::string_view message);
    static void write(LogLevel level, std::string_view message);

    // Also append every line to this file; an empty path closes it. Returns false (and logs
    // an error) when the file cannot be opened. The file is kept below the size limit by
    // moving it to `path.1` (replacing an older one) and starting afresh. A file it creates is
    // 0600; followLinks false refuses a link at path (the user data folder's own log).
    static bool openFile(const std::string& path, bool followLinks = true);
    static void setFileLimit(uint64_t bytes);
    static constexpr uint64_t kDefaultFileLimit = 2u << 20; // 2 MB: about an hour of riding
    static void setStderr(bool enabled);
    // The lowest level shown on the terminal; none: the terminal shows nothing.
    static void setStderrLevel(std::optional<LogLevel> lowest);
    // "info", "error" or "none".
    static bool parseLevel(std::string_view name, std::optional<LogLevel>& out);
    // Writes out repeats still being counted and puts the file on disk (at exit, before a
    // crash report, in tests).
    static void flush();
    // Puts the log file on disk if a line has waited there for a second or more (lines are
    // buffered between flushes; the game loop calls this once a frame).
    static void flushIfDue();
    // From a crash handler: puts what the file holds on disk without taking the log's lock.
    static void flushAfterCrash();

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
