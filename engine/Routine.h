#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;

// What a routine waits for between two of its segments.
struct NextFrame {};
struct WaitForSeconds {
    double seconds; // scaled game time
};
struct WaitForSecondsRealtime {
    double seconds; // real time, not scaled
};
struct WaitUntil {
    std::function<bool()> condition; // checked once per frame
};
struct WaitForEndOfFrame {};

namespace detail {
struct RoutineState;
}

// A frame-stepped routine: a C++20 coroutine returning Routine.
//   engine::Routine Blink(Image& image) { while (true) { ...; co_await engine::WaitForSeconds{0.5}; } }
// Start it with Component::StartRoutine; `co_await Other()` inside a routine runs Other to its end.
// Take arguments by value or keep the objects alive: a routine outlives the call that made it.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        detail::RoutineState* state = nullptr;
        std::coroutine_handle<> parent;
        std::exception_ptr exception;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle self) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }

        struct WaitAwaiter {
            promise_type* promise;
            bool await_ready() noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) noexcept {}
            void await_resume() noexcept {}
        };
        WaitAwaiter await_transform(NextFrame wait);
        WaitAwaiter await_transform(WaitForSeconds wait);
        WaitAwaiter await_transform(WaitForSecondsRealtime wait);
        WaitAwaiter await_transform(WaitUntil wait);
        WaitAwaiter await_transform(WaitForEndOfFrame wait);
        Routine&& await_transform(Routine&& nested) { return static_cast<Routine&&>(nested); }
    };

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Awaiting a routine from another one: it starts at once and the caller resumes after its end.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> caller) noexcept;
    void await_resume();

    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

// Weak handle of a started routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineState> state) : state_(std::move(state)) {}
    // True while the routine has neither ended nor been stopped.
    bool IsRunning() const;
    void Reset() { state_.reset(); }
    bool operator==(const RoutineHandle& other) const { return !state_.owner_before(other.state_) && !other.state_.owner_before(state_); }

private:
    friend class RoutineScheduler;
    std::weak_ptr<detail::RoutineState> state_;
};

// Runs the routines of one scene, in the order they were started.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Starts a routine hosted by `host`: its first segment runs before this returns.
    RoutineHandle Start(Routine routine, const Component* host);
    void Stop(const RoutineHandle& handle);
    // Stops every routine of a host (its object went inactive or was destroyed).
    void StopAllOf(const Component* host);
    void StopAll();
    // Resumes the routines whose wait is over (the routines phase of a frame).
    void Step();
    // Resumes the routines that wait for the end of the frame.
    void StepEndOfFrame();
    std::size_t Count() const;

private:
    void Resume(detail::RoutineState& state);
    void Finish(detail::RoutineState& state);
    void Collect();

    std::vector<std::shared_ptr<detail::RoutineState>> routines_;
    bool stepping_ = false;
};

namespace detail {

enum class WaitKind { None, NextFrame, ScaledTime, RealTime, Condition, EndOfFrame };

struct RoutineState {
    Routine::Handle root;
    std::coroutine_handle<> current;
    const Component* host = nullptr;
    WaitKind wait = WaitKind::None;
    double until = 0.0;
    std::int64_t frame = 0;
    std::function<bool()> condition;
    bool finished = false;
    bool running = false;
};

} // namespace detail
} // namespace engine
