#include "platform/core/Log.h"

#include "platform/core/LineFolder.h"
#include "platform/core/PrivateFile.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace platform {
namespace {

const char* prefixOf(LogLevel level) {
    return level == LogLevel::Error ? "[error] " : "[info] ";
}

// A control character in a message (a name read from a data file) would start a line of its
// own that looks like the game's: each is written as an escape, so one message is one line.
bool hasControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f;
    });
}

std::string escapeControl(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if ((u < 0x20 && c != '\t') || u == 0x7f)
            out += std::string("\\x") + hex[u >> 4] + hex[u & 15];
        else
            out += c;
    }
    return out;
}

std::FILE* openPrivate(const std::string& path, bool followLinks) {
    const int fd = openPrivateAppend(path, followLinks);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "a");
    if (!f) ::close(fd);
    return f;
}

using LogClock = std::chrono::steady_clock;
// Lines reach the disk at the latest this long after they are written.
constexpr auto kFlushEvery = std::chrono::seconds(1);

// When a buffered stream's lines go out. A flush is a system call, and a ride can write a
// line every frame: lines go out once a second, at once for an error that has not gone out in
// the last second (so a crash still leaves it), and at exit.
class FlushPolicy {
public:
    // After a line is written: whether the stream should be flushed now.
    bool dueAfter(LogLevel level, std::string_view text, bool repeat, LogClock::time_point now) {
        if (level == LogLevel::Error && !repeat && !errorFlushedSince(text, now - kFlushEvery)) {
            RecentError& r = recentErrors_[next_++ % recentErrors_.size()];
            r.text.assign(text);
            r.flushed = now;
            return true;
        }
        return due(now);
    }
    bool due(LogClock::time_point now) const { return now - lastFlush_ >= kFlushEvery; }
    void flushed(LogClock::time_point now) { lastFlush_ = now; }
    // What was flushed to one file says nothing of the next.
    void forget() { recentErrors_ = {}; }

private:
    struct RecentError {
        std::string text;
        LogClock::time_point flushed{};
    };
    bool errorFlushedSince(std::string_view text, LogClock::time_point since) const {
        for (const RecentError& r : recentErrors_)
            if (r.flushed > since && r.text == text) return true;
        return false;
    }
    std::array<RecentError, 8> recentErrors_;
    size_t next_ = 0;
    LogClock::time_point lastFlush_{};
};

struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    std::string filePath;
    bool followLinks = true;
    uint64_t fileBytes = 0;
    bool fileUnflushed = false;
    FlushPolicy filePolicy;
    // A terminal shows each line as it comes. Anything else (a pipe, a file, /dev/null) gets
    // whole buffers, as standard output does: a headless ride wrote six thousand lines, each a
    // system call of its own.
    const bool stderrBuffered =
        !::isatty(STDERR_FILENO) && std::setvbuf(stderr, nullptr, _IOFBF, 1 << 16) == 0;
    bool stderrUnflushed = false;
    FlushPolicy stderrPolicy;
    uint64_t fileLimit = Log::kDefaultFileLimit;
    std::optional<LogLevel> stderrLowest = LogLevel::Info;
    LineFolder stderrFolder, fileFolder;
    int quietCaptures = 0;
    std::vector<Log::Capture*> captures;
    std::unique_ptr<Log::Capture> processCapture;

    ~LogState() {
        std::lock_guard lock(mutex);
        flushLocked();
        if (file) std::fclose(file);
        file = nullptr;
    }

    const LineFolder::Emit toStderr = [this](LogLevel level, std::string_view text, bool repeat) {
        std::fprintf(stderr, "%s%.*s\n", prefixOf(level), static_cast<int>(text.size()),
                     text.data());
        if (!stderrBuffered) return;
        stderrUnflushed = true;
        const LogClock::time_point now = LogClock::now();
        if (stderrPolicy.dueAfter(level, text, repeat, now)) flushStderr(now);
    };
    const LineFolder::Emit toFile = [this](LogLevel level, std::string_view text, bool repeat) {
        if (file && fileBytes >= fileLimit) rotate();
        if (!file) return;
        // Put together by hand: formatting a line costs more than the rest of its way here.
        const std::string_view prefix = prefixOf(level);
        fileBytes += std::fwrite(prefix.data(), 1, prefix.size(), file);
        fileBytes += std::fwrite(text.data(), 1, text.size(), file);
        fileBytes += std::fputc('\n', file) == '\n' ? 1 : 0;
        fileUnflushed = true;
        const LogClock::time_point now = LogClock::now();
        if (filePolicy.dueAfter(level, text, repeat, now)) flushFile(now);
    };

    void flushStderr(LogClock::time_point now) {
        if (stderrUnflushed) std::fflush(stderr);
        stderrUnflushed = false;
        stderrPolicy.flushed(now);
    }

    void flushFile(LogClock::time_point now) {
        if (file && fileUnflushed) std::fflush(file);
        fileUnflushed = false;
        filePolicy.flushed(now);
    }

    // game.log -> game.log.1, and a fresh game.log. On failure the file stays as it was.
    void rotate() {
        std::fclose(file);
        fileUnflushed = false;
        file = nullptr;
        const std::string older = filePath + ".1";
        std::remove(older.c_str());
        std::rename(filePath.c_str(), older.c_str());
        // Should the rename fail, the same file goes on and the next try is a limit later.
        file = openPrivate(filePath, followLinks);
        fileBytes = 0;
    }

    void flushLocked() {
        stderrFolder.flush(toStderr);
        fileFolder.flush(toFile);
        const LogClock::time_point now = LogClock::now();
        flushStderr(now);
        flushFile(now);
    }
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

void Log::write(LogLevel level, std::string_view raw) {
    std::string escaped;
    if (hasControl(raw)) escaped = escapeControl(raw);
    const std::string_view message = escaped.empty() ? raw : std::string_view(escaped);
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.stderrLowest && level >= *s.stderrLowest && s.quietCaptures == 0)
        s.stderrFolder.push(level, message, s.toStderr);
    if (s.file) s.fileFolder.push(level, message, s.toFile);
    for (Capture* c : s.captures)
        c->lines_.push_back({level, std::string(message)});
}

bool Log::openFile(const std::string& path, bool followLinks) {
    LogState& s = state();
    {
        std::lock_guard lock(s.mutex);
        s.fileFolder.flush(s.toFile);
        s.fileFolder = LineFolder();
        if (s.file) std::fclose(s.file);
        s.file = nullptr;
        s.fileUnflushed = false;
        s.filePolicy.forget();
        s.filePath = path;
        s.followLinks = followLinks;
        if (path.empty()) return true;
        s.file = openPrivate(path, followLinks);
        if (s.file) {
            // An old log over the limit moves aside now rather than after the first line.
            std::fseek(s.file, 0, SEEK_END);
            const long size = std::ftell(s.file);
            s.fileBytes = size > 0 ? static_cast<uint64_t>(size) : 0;
            if (s.fileBytes >= s.fileLimit) s.rotate();
            if (s.file) return true;
        }
    }
    error("cannot open log file '" + path + "'");
    return false;
}

void Log::setFileLimit(uint64_t bytes) {
    std::lock_guard lock(state().mutex);
    state().fileLimit = bytes;
}

void Log::setStderr(bool enabled) {
    setStderrLevel(enabled ? std::optional(LogLevel::Info) : std::nullopt);
}

void Log::setStderrLevel(std::optional<LogLevel> lowest) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.stderrFolder.flush(s.toStderr);
    s.stderrLowest = lowest;
}

bool Log::parseLevel(std::string_view name, std::optional<LogLevel>& out) {
    if (name == "info") {
        out = LogLevel::Info;
    } else if (name == "error") {
        out = LogLevel::Error;
    } else if (name == "none") {
        out = std::nullopt;
    } else {
        return false;
    }
    return true;
}

void Log::flush() {
    std::lock_guard lock(state().mutex);
    state().flushLocked();
}

void Log::flushIfDue() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.fileUnflushed && !s.stderrUnflushed) return;
    const LogClock::time_point now = LogClock::now();
    if (s.fileUnflushed && s.filePolicy.due(now)) s.flushFile(now);
    if (s.stderrUnflushed && s.stderrPolicy.due(now)) s.flushStderr(now);
}

void Log::flushAfterCrash() {
    // The crash may have come with the lock held, even on this thread: only the streams' own
    // buffers are written out, which stdio guards by itself.
    if (std::FILE* f = state().file) std::fflush(f);
    std::fflush(stderr);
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
