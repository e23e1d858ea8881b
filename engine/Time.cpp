/*
 * Turns a replaceable source of real time into per-frame deltas and running totals. BeginFrame
 * reads the source once and stores the results, so the delta and total getters give the same
 * values for the whole frame, whereas the real-time and UTC getters ask the source on each call.
 * The source, the start instant and the frame count are atomic for readers on other threads; the
 * other values belong to the thread that runs the frames.
 */
#include "engine/Time.h"

#include <algorithm>
#include <atomic>

namespace engine {
namespace {

class SystemClockSource final : public IClockSource {
public:
    double MonotonicSeconds() const override {
        using namespace std::chrono;
        // The steady clock does not jump when the system date is changed.
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
    SystemTime UtcNow() const override { return std::chrono::system_clock::now(); }
};

const SystemClockSource& SystemSource() {
    static const SystemClockSource source;
    return source;
}

struct TimeState {
    std::atomic<const IClockSource*> source{&SystemSource()};
    // Start-up is the moment this state is first used, not the launch of the process.
    std::atomic<double> origin{SystemSource().MonotonicSeconds()};
    // A negative value means that no earlier frame exists to measure from.
    double lastFrameRealtime = -1.0;
    float delta = 0.0F;
    float unscaledDelta = 0.0F;
    double time = 0.0;
    double unscaledTime = 0.0;
    float timeScale = 1.0F;
    // Background log lines stamp it into the trace.
    std::atomic<std::int64_t> frameCount{0};
};

TimeState& State() {
    static TimeState state;
    return state;
}

} // namespace

// The UTC clock starts at the real current time, the monotonic one at zero.
ManualClock::ManualClock()
    : utcNs_(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
                 .count()) {}

double ManualClock::MonotonicSeconds() const {
    return std::chrono::duration<double>(std::chrono::nanoseconds(monotonicNs_.load())).count();
}

SystemTime ManualClock::UtcNow() const {
    return SystemTime(std::chrono::duration_cast<SystemTime::duration>(std::chrono::nanoseconds(utcNs_.load())));
}

void ManualClock::Advance(double seconds) {
    // Fractions of a nanosecond are cut off; 0.5 seconds adds 500,000,000 to both counters.
    auto step = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds)).count();
    monotonicNs_ += step;
    utcNs_ += step;
}

void ManualClock::SetUtc(SystemTime utc) {
    utcNs_ = std::chrono::duration_cast<std::chrono::nanoseconds>(utc.time_since_epoch()).count();
}

double Time::RealtimeSinceStartup() {
    TimeState& s = State();
    return s.source.load()->MonotonicSeconds() - s.origin.load();
}

float Time::DeltaTime() { return State().delta; }

float Time::UnscaledDeltaTime() { return State().unscaledDelta; }

double Time::TimeSinceStart() { return State().time; }

double Time::UnscaledTimeSinceStart() { return State().unscaledTime; }

float Time::TimeScale() { return State().timeScale; }

// A negative scale becomes 0, so scaled time can stop but not run backwards. The new scale shows
// in the deltas from the next BeginFrame.
void Time::SetTimeScale(float scale) { State().timeScale = std::max(0.0F, scale); }

std::int64_t Time::FrameCount() { return State().frameCount; }

SystemTime Time::UtcNow() { return State().source.load()->UtcNow(); }

SystemTime Time::Now() { return State().source.load()->UtcNow(); }

void Time::BeginFrame() {
    TimeState& s = State();
    double now = RealtimeSinceStartup();
    // The first frame after start-up, a reset or a change of source has a delta of 0.
    double raw = s.lastFrameRealtime < 0.0 ? 0.0 : now - s.lastFrameRealtime;
    s.lastFrameRealtime = now;
    double unscaled = std::clamp(raw, 0.0, MaxDeltaTime);
    s.unscaledDelta = static_cast<float>(unscaled);
    // The scale applies after the cap: a stall of 0.5 s at scale 2 gives an unscaled delta of
    // about 0.333 and a scaled one of about 0.667, above MaxDeltaTime.
    s.delta = static_cast<float>(unscaled * s.timeScale);
    s.unscaledTime += unscaled;
    s.time += unscaled * s.timeScale;
    ++s.frameCount;
}

// The source is not owned and must outlive its use here. Totals, scale and frame count carry on
// across the change.
void Time::SetSource(const IClockSource* source) {
    TimeState& s = State();
    const IClockSource* next = source != nullptr ? source : &SystemSource();
    s.source.store(next);
    s.origin.store(next->MonotonicSeconds());
    s.lastFrameRealtime = -1.0;
}

void Time::Reset() {
    TimeState& s = State();
    // The installed source stays; only its start instant is taken anew.
    s.origin.store(s.source.load()->MonotonicSeconds());
    s.lastFrameRealtime = -1.0;
    s.delta = 0.0F;
    s.unscaledDelta = 0.0F;
    s.time = 0.0;
    s.unscaledTime = 0.0;
    s.timeScale = 1.0F;
    s.frameCount = 0;
}

} // namespace engine
