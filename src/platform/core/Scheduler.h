#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class Component;

// Named calls, delayed lambdas and waiting routines, all on scaled game time.
class Scheduler {
public:
    ~Scheduler();

    // `call` runs `delay` s from now, then every `period` s when period > 0.
    void schedule(Component& owner, std::string name, float delay, float period,
                  std::function<void()> call);
    void startRoutine(Component& owner, Routine routine);
    void cancel(const Component& owner, const std::string& name);
    void cancelAll(const Component& owner);   // calls and routines
    void cancelNamed(const Component& owner); // every named call; routines and lambdas stay
    bool isScheduled(const Component& owner, const std::string& name) const;
    size_t pendingCount() const { return heap_.size() + pending_.size() - cancelled_; }

    // Runs everything due up to `now` (scaled game time), in due order; calls scheduled while
    // running with no delay wait for the next advance.
    void advance(double now);
    double now() const { return now_; }

private:
    struct Entry {
        double due;
        uint64_t seq;
        Ref<Component> owner;
        std::string name;
        float period;
        std::function<void()> call; // empty for routines
        Routine::Handle routine;
        bool waitFrame;
        bool cancelled;
    };
    struct Later {
        bool operator()(const Entry* a, const Entry* b) const {
            return a->due != b->due ? a->due > b->due : a->seq > b->seq;
        }
    };
    void push(Entry* e);
    void cancelWhere(const Component& owner, const std::function<bool(const Entry&)>& which);
    void resume(Entry* e);
    void release(Entry* e);

    std::vector<Entry*> heap_;    // a min-heap on (due, seq)
    std::vector<Entry*> pending_; // added during advance: they join afterwards
    bool advancing_ = false;
    size_t cancelled_ = 0;
    uint64_t seq_ = 0;
    double now_ = 0;
};

} // namespace platform
