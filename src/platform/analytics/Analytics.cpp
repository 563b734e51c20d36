/*
 * Queues named events in memory under one mutex and appends them to a file as JSON lines while
 * collection is enabled. A log call adds to the queue and then flushes all of it, so events kept
 * from a disabled period or a failed write go out with the next flush that succeeds. Once-events
 * carry an extra "once" field, which a later launch looks for in the file before it writes the
 * same event again. File writes happen on the calling thread with the mutex held; the dependency
 * check alone gets a worker thread.
 */
#include "platform/analytics/Analytics.h"

#include "platform/core/Log.h"
#include "platform/core/PrivateFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A name that passes holds no quote or backslash, so alreadyWritten() can search the JSON for it
// as raw text.
bool validEventName(const std::string& n) {
    if (n.empty() || n.size() > 40) return false;
    // The ctype functions are undefined for negative values, which a plain char can hold for bytes
    // above 127.
    if (!std::isalpha(static_cast<unsigned char>(n[0]))) return false;
    for (unsigned char c : n)
        if (!std::isalnum(c) && c != '_') return false;
    return true;
}

// UTC, to the millisecond: "2026-12-23T15:22:58.123Z".
std::string isoTime(Analytics::Clock::time_point t) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    // Whole seconds go to the calendar and the remainder is printed after the dot: 1500 ms is
    // second 1 and .500.
    const std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    // Fills the local tm; gmtime would share one static buffer between threads.
    gmtime_r(&secs, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(ms % 1000));
    return buf;
}

} // namespace

Analytics::Analytics(std::string outputPath, bool followLinks)
    : path_(std::move(outputPath)), followLinks_(followLinks), clock_([] { return Clock::now(); }) {
}

Analytics::~Analytics() {
    // mutex_ is not held while joining, since a callback that calls back into this object needs it
    // to finish. Destroying a thread that is still joinable would end the program.
    for (std::thread& t : workers_)
        if (t.joinable()) t.join();
}

void Analytics::checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    std::lock_guard lock(mutex_);
    // The worker has its own copy of the path and owns the callback, so it touches no member
    // itself.
    workers_.emplace_back([path = path_, done = std::move(done)] {
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        // A bare file name has no folder part and passes without a lookup; an empty path fails.
        // The error_code form returns false where the other would throw, and an exception leaving
        // a thread ends the program.
        const bool ok =
            !path.empty() && (folder.empty() || std::filesystem::is_directory(folder, ec));
        if (done) done(ok ? DependencyStatus::Available : DependencyStatus::UnavailableOther);
    });
}

void Analytics::setAnalyticsCollectionEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    enabled_ = enabled;
    if (enabled_) flushLocked();
}

bool Analytics::collectionEnabled() const {
    std::lock_guard lock(mutex_);
    return enabled_;
}

void Analytics::logEvent(const std::string& name) {
    if (!validEventName(name)) {
        Log::error("analytics: refused the event name '" + name +
                   "' (1 to 40 letters, digits or underscores, starting with a letter)");
        return;
    }
    std::lock_guard lock(mutex_);
    // The clock runs with mutex_ held, so a function given to setClock() must not call back into
    // this object.
    pending_.push_back({clock_(), name});
    if (enabled_) flushLocked();
}

void Analytics::logEventOnce(const std::string& name) {
    if (!validEventName(name)) {
        Log::error("analytics: refused the event name '" + name + "'");
        return;
    }
    std::lock_guard lock(mutex_);
    // A repeat is dropped both while the first is still queued and after it was written. An
    // ordinary event of the same name does not count.
    for (const Event& e : pending_)
        if (e.once && e.name == name) return;
    if (std::find(onceSent_.begin(), onceSent_.end(), name) != onceSent_.end()) return;
    pending_.push_back({clock_(), name, true});
    if (enabled_) flushLocked();
}

bool Analytics::onceSent(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return std::find(onceSent_.begin(), onceSent_.end(), name) != onceSent_.end();
}

bool Analytics::alreadyWritten(const std::string& name) const {
    // Read as it is written: not through a planted link, and only a regular file, which ends
    // (a link to /dev/zero would otherwise be one line without end). Scanned in pieces, a
    // mark's length kept over from each, so a file of any size costs a fixed buffer.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | (followLinks_ ? 0 : O_NOFOLLOW));
    if (fd < 0) return false;
    struct stat st {};
    bool found = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // This is the compact form dump() gives, with no space after the colon. Writing the lines
        // in another format would break the search.
        const std::string mark = "\"once\":\"" + name + "\"";
        std::string window;
        char piece[64 * 1024];
        for (ssize_t n; !found && (n = ::read(fd, piece, sizeof piece)) != 0;) {
            if (n < 0) {
                if (errno == EINTR) continue;
                break;
            }
            window.append(piece, static_cast<size_t>(n));
            found = window.find(mark) != std::string::npos;
            // Keeps as many trailing bytes as the mark is long, so a mark cut by the end of a
            // piece is whole again after the next append.
            if (window.size() > mark.size()) window.erase(0, window.size() - mark.size());
        }
    }
    ::close(fd);
    return found;
}

size_t Analytics::pendingEvents() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

void Analytics::setClock(std::function<Clock::time_point()> clock) {
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

void Analytics::flushLocked() {
    // Without a path the events stay queued for the life of the object.
    if (pending_.empty() || path_.empty()) return;
    std::vector<std::string> once;
    std::string lines;
    for (const Event& e : pending_) {
        if (!e.once) {
            lines += nlohmann::json{{"time", isoTime(e.time)}, {"name", e.name}}.dump() + "\n";
            continue;
        }
        // Listed before the file is searched, so that onceSent() also turns true for an event an
        // earlier launch wrote.
        once.push_back(e.name);
        // Written by a launch that died before it could forget the event: it has gone out.
        if (alreadyWritten(e.name)) continue;
        lines +=
            nlohmann::json{{"time", isoTime(e.time)}, {"name", e.name}, {"once", e.name}}.dump() +
            "\n";
    }
    // One write of whole lines: a kill leaves the once-mark with its event or neither.
    bool written = lines.empty();
    // There is nothing to write when the queue held only once-events that the file already has;
    // that counts as written, and the file is not opened.
    if (!written) {
        if (const int fd = openPrivateAppend(path_, followLinks_); fd >= 0) {
            size_t done = 0;
            // write() may take fewer bytes than asked, so the rest goes in another round.
            while (done < lines.size()) {
                const ssize_t n = ::write(fd, lines.data() + done, lines.size() - done);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            // Some file systems report a failed write only at close, so its result counts too.
            written = ::close(fd) == 0 && done == lines.size();
        }
    }
    if (!written) {
        // Kept for the next event: nothing logged is dropped because a write failed.
        if (!reportedWriteError_) Log::error("analytics: cannot write " + path_);
        // A run of failures gives one error line; the next flush that succeeds arms it again.
        reportedWriteError_ = true;
        return;
    }
    reportedWriteError_ = false;
    pending_.clear();
    // Done under the same lock as the clear, so no thread finds a once-event in neither list and
    // queues it again.
    onceSent_.insert(onceSent_.end(), once.begin(), once.end());
}

} // namespace platform
