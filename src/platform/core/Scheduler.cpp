/*
 * Keeps calls and routines in a min-heap by due time, with seq breaking ties in filing order.
 * advance() pops what is due, and whatever is filed meanwhile waits in pending_ until the loop
 * ends, so no entry runs twice in one advance. Entries are owned here through raw pointers;
 * cancelling only marks them, and they are freed when popped or when the scheduler is destroyed.
 */
#include "platform/core/Scheduler.h"

#include "platform/core/Component.h"

#include <algorithm>

namespace platform {

Scheduler::~Scheduler() {
    for (Entry* e : heap_)
        release(e);
    for (Entry* e : pending_)
        release(e);
}

void Scheduler::release(Entry* e) {
    if (e->routine) e->routine.destroy();
    delete e;
}

void Scheduler::push(Entry* e) {
    if (advancing_) {
        pending_.push_back(e);
        return;
    }
    heap_.push_back(e);
    std::push_heap(heap_.begin(), heap_.end(), Later{});
}

void Scheduler::schedule(Component& owner, std::string name, float delay, float period,
                         std::function<void()> call) {
    auto* e = new Entry{now_ + std::max(0.0f, delay),
                        seq_++,
                        Ref<Component>(&owner),
                        std::move(name),
                        period,
                        std::move(call),
                        {},
                        false,
                        false};
    push(e);
}

void Scheduler::startRoutine(Component& owner, Routine routine) {
    // Takes the coroutine over from the Routine, whose destructor would otherwise destroy it; from
    // here on release() does that.
    Routine::Handle h = routine.release();
    if (!h) return;
    auto* e = new Entry{now_, seq_++, Ref<Component>(&owner), {}, 0, {}, h, false, false};
    resume(e);
}

// Runs a routine to its next wait and files it again, or frees it when it has finished.
void Scheduler::resume(Entry* e) {
    e->routine.resume();
    if (e->routine.done()) {
        release(e);
        return;
    }
    const auto& p = e->routine.promise();
    e->waitFrame = p.nextFrame;
    // Counts from the old due time, not from now_, so late frames do not add up: due at 1.0 and
    // resumed at 1.02, a wait of 2 ends at 3.0.
    e->due = e->due + std::max(0.0f, p.wait);
    e->seq = seq_++;
    push(e);
}

void Scheduler::cancelWhere(const Component& owner,
                            const std::function<bool(const Entry&)>& which) {
    for (auto* list : {&heap_, &pending_})
        for (Entry* e : *list)
            if (!e->cancelled && e->owner.get() == &owner && which(*e)) {
                // The entry stays in its list, since taking it out of the middle would break the
                // heap order; cancelled_ keeps pendingCount() right until it is popped.
                e->cancelled = true;
                ++cancelled_;
            }
}

void Scheduler::cancel(const Component& owner, const std::string& name) {
    cancelWhere(owner, [&](const Entry& e) { return !e.routine && e.name == name; });
}

void Scheduler::cancelAll(const Component& owner) {
    cancelWhere(owner, [](const Entry&) { return true; });
}

void Scheduler::cancelNamed(const Component& owner) {
    cancelWhere(owner, [](const Entry& e) { return !e.routine && !e.name.empty(); });
}

bool Scheduler::isScheduled(const Component& owner, const std::string& name) const {
    auto match = [&](const Entry* e) {
        return !e->cancelled && !e->routine && e->owner.get() == &owner && e->name == name;
    };
    return std::any_of(heap_.begin(), heap_.end(), match) ||
           std::any_of(pending_.begin(), pending_.end(), match);
}

void Scheduler::advance(double now) {
    now_ = now;
    advancing_ = true;
    while (!heap_.empty() && heap_.front()->due <= now_) {
        std::pop_heap(heap_.begin(), heap_.end(), Later{});
        Entry* e = heap_.back();
        heap_.pop_back();
        if (e->cancelled) {
            --cancelled_;
            release(e);
            continue;
        }
        Component* owner = e->owner.get();
        if (!owner || owner->destroyRequested()) { // died with its component
            release(e);
            continue;
        }
        if (e->routine) {
            e->waitFrame = false;
            resume(e);
            continue;
        }
        if (e->period > 0) {
            // Keep the entry alive while it runs: the call may cancel itself.
            e->due += e->period;
            e->seq = seq_++;
            // Filed before the call, because cancel() searches only the two lists.
            pending_.push_back(e);
            e->call();
        } else {
            // A one-shot is freed before it runs, so inside the call isScheduled() no longer
            // counts it and the same name can be scheduled afresh.
            auto call = std::move(e->call);
            release(e);
            call();
        }
    }
    advancing_ = false;
    // A NextFrame routine due at 1.0 and run at 1.02 is filed again for 1.02, so a later
    // WaitSeconds counts from there.
    for (Entry* e : pending_) {
        // A routine that waits a frame, or a call due already, runs at the next advance.
        if (e->waitFrame) e->due = std::max(e->due, now_);
        heap_.push_back(e);
        std::push_heap(heap_.begin(), heap_.end(), Later{});
    }
    pending_.clear();
}

} // namespace platform
