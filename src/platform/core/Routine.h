#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace platform {

// A routine that waits: a coroutine returning Routine, started with Engine::startRoutine.
//   Routine OpenPanel() { co_await WaitSeconds{2}; panel->setActive(true); }
// It runs at once up to its first wait. Waits count scaled game time; the routine dies with
// its component or when the component's object is deactivated.
class Routine {
public:
    struct promise_type {
        float wait = 0;         // game seconds until the next resume
        bool nextFrame = false; // resume next frame
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

struct WaitSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = seconds;
        h.promise().nextFrame = false;
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = 0;
        h.promise().nextFrame = true;
    }
    void await_resume() const noexcept {}
};

} // namespace platform
