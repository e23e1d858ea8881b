#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace engine {

using SystemTime = std::chrono::system_clock::time_point;

// Where the clock reads real time from. The system source is the default; tests and fixed-step
// runs install a ManualClock.
class IClockSource {
public:
    virtual ~IClockSource() = default;
    // Monotonic seconds from an arbitrary origin; safe to call from any thread.
    virtual double MonotonicSeconds() const = 0;
    // Current UTC date and time; safe to call from any thread.
    virtual SystemTime UtcNow() const = 0;
};

// A clock that moves only when told to. Other threads may read it while a test moves it.
class ManualClock final : public IClockSource {
public:
    ManualClock();
    double MonotonicSeconds() const override;
    SystemTime UtcNow() const override;
    // Moves both the monotonic and the UTC clock forward.
    void Advance(double seconds);
    // Sets the UTC clock alone (a wall-clock jump); the monotonic clock does not move.
    void SetUtc(SystemTime utc);

private:
    std::atomic<std::int64_t> monotonicNs_{0};
    std::atomic<std::int64_t> utcNs_{0};
};

// The frame clock: every time value the game reads comes from here.
class Time {
public:
    // Largest frame delta; a stalled frame does not make objects jump.
    static constexpr double MaxDeltaTime = 1.0 / 3.0;

    // Real seconds since start-up: not scaled, never capped. Thread-safe.
    static double RealtimeSinceStartup();
    // Scaled delta of the current frame.
    static float DeltaTime();
    // Unscaled (but capped) delta of the current frame.
    static float UnscaledDeltaTime();
    // Scaled game time since start-up, the sum of the scaled deltas.
    static double TimeSinceStart();
    // Unscaled game time, the sum of the capped deltas.
    static double UnscaledTimeSinceStart();
    static float TimeScale();
    static void SetTimeScale(float scale);
    // Frames begun so far (the first frame is 1).
    static std::int64_t FrameCount();
    // UTC and the wall clock, as system_clock time points (the local offset is the reader's, at
    // display). Thread-safe.
    static SystemTime UtcNow();
    static SystemTime Now();
    // Fixed step of the physics and FixedUpdate.
    static float FixedDeltaTime() { return 0.02F; }

    // Begins a frame: reads the source, computes the deltas and counts the frame.
    static void BeginFrame();
    // Installs a source (nullptr restores the system clock); the start-up instant is re-based.
    static void SetSource(const IClockSource* source);
    // Forgets every frame value and re-bases the start-up instant (tests).
    static void Reset();
};

} // namespace engine
