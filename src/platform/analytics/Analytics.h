#pragma once

#include "platform/core/Module.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// The analytics SDK: a local stand-in that writes events as JSON lines ({"time", "name"}) to
// a file of the user data folder. Nothing leaves the machine. Events logged before collection
// is switched on are kept and written once it is. Every call is safe from any thread: the
// dependency check finishes on a worker thread and switches collection on from there.
class Analytics : public Module {
public:
    enum class DependencyStatus { Available, UnavailableOther };
    using Clock = std::chrono::system_clock;

    // `outputPath` empty: keep events in memory only (nowhere to write them). A file it makes
    // is 0600; followLinks false refuses a link at the path (the user data folder's file).
    explicit Analytics(std::string outputPath, bool followLinks = true);
    ~Analytics() override; // waits for a dependency check still running

    // Checks that events can be written (the output folder exists and takes files), on a
    // worker thread; `done` runs on that thread with the result.
    void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
    void setAnalyticsCollectionEnabled(bool enabled);
    bool collectionEnabled() const;
    // Names are 1 to 40 letters, digits and underscores, starting with a letter; others are
    // refused with an error line.
    void logEvent(const std::string& name);
    // An event that must arrive exactly once over any number of launches and kills: it goes
    // out unless the output already holds it (a launch killed after writing it), and counts as
    // sent only once written. Ask onceSent(name) to know when the caller may forget it.
    void logEventOnce(const std::string& name);
    bool onceSent(const std::string& name) const;

    const std::string& outputPath() const { return path_; }
    // Events logged but not yet written (collection off, or the file could not be written).
    size_t pendingEvents() const;
    // Tests pin the time stamps.
    void setClock(std::function<Clock::time_point()> clock);

private:
    struct Event {
        Clock::time_point time;
        std::string name;
        bool once = false;
    };
    bool alreadyWritten(const std::string& name) const; // a once-event's line is in the file
    void flushLocked();                                 // with mutex_ held

    const std::string path_;
    const bool followLinks_;
    mutable std::mutex mutex_;
    bool enabled_ = false;
    bool reportedWriteError_ = false;
    std::vector<Event> pending_;
    std::vector<std::string> onceSent_;
    std::function<Clock::time_point()> clock_;
    std::vector<std::thread> workers_; // joined on destruction
};

} // namespace platform
