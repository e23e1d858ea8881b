#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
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

        // Frames come from a pool of freed frames: starting a routine allocates only while the pool
        // grows.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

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

// Weak handle of a started routine: a slot of the routine table and the generation it had, so a
// handle of an ended routine reads as ended even after its slot runs another routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    // True while the routine has neither ended nor been stopped.
    bool IsRunning() const;
    void Reset() { *this = RoutineHandle(); }
    bool operator==(const RoutineHandle& other) const = default;

private:
    friend class RoutineScheduler;
    RoutineHandle(std::uint32_t slot, std::uint32_t generation) : slot_(slot), generation_(generation) {}
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

// The routines one host runs, threaded through the routine table, so stopping them costs what the
// host itself runs.
class RoutineHost {
public:
    RoutineHost() = default;
    RoutineHost(const RoutineHost&) = delete;
    RoutineHost& operator=(const RoutineHost&) = delete;
    // Routines still listed forget their host (hosts stop them before they go, so none should be).
    ~RoutineHost();

private:
    friend class RoutineScheduler;
    std::uint32_t first_ = 0;
};

// Runs the routines of one scene, in the order they were started. Main thread only.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Starts a routine hosted by `host`: its first segment runs before this returns.
    RoutineHandle Start(Routine routine, Component* host);
    // Stops the routine of a handle, whichever scheduler runs it.
    void Stop(const RoutineHandle& handle);
    // Stops every routine of a host (its object went inactive or was destroyed).
    void StopAllOf(Component* host);
    void StopAll();
    // Resumes the routines whose wait is over (the routines phase of a frame).
    void Step();
    // Resumes the routines that wait for the end of the frame.
    void StepEndOfFrame();
    std::size_t Count() const { return live_; }

private:
    struct Entry {
        std::uint32_t slot;
        std::uint32_t generation;
    };

    void Resume(detail::RoutineState& state);
    void Finish(detail::RoutineState& state);
    void Release(detail::RoutineState& state);
    // Drops the entries of routines that have ended.
    void Compact();

    // Start order; entries of ended routines stay until the next compaction.
    std::vector<Entry> order_;
    std::size_t live_ = 0;
    // Loops over order_ in progress: no compaction while one runs.
    int busy_ = 0;
};

namespace detail {

enum class WaitKind { None, NextFrame, ScaledTime, RealTime, Condition, EndOfFrame };

// One slot of the routine table, reused by later routines once its routine has ended.
struct RoutineState {
    Routine::Handle root;
    std::coroutine_handle<> current;
    RoutineScheduler* owner = nullptr;
    RoutineHost* host = nullptr;
    // Neighbours in the host's list (slot numbers, 0 for none).
    std::uint32_t previousOfHost = 0;
    std::uint32_t nextOfHost = 0;
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    WaitKind wait = WaitKind::None;
    double until = 0.0;
    std::int64_t frame = 0;
    std::function<bool()> condition;
    bool finished = true;
    bool running = false;
};

} // namespace detail
} // namespace engine
