/*
 * Computes progress on demand from a start time and a duration, so changing either one shifts the
 * progress at the next poll.
 */
#include "core/tools/Timeline.h"

#include <algorithm>

#include "engine/Time.h"

namespace {

constexpr double MinimalRemainingTime = 0.1;
constexpr double StoppedDuration = 0.01;

} // namespace

void Timeline::StartAnimation(double seconds) {
    startTime = engine::Time::RealtimeSinceStartup();
    animationTime = seconds;
}

float Timeline::GetProgress() const {
    // Without a positive duration the elapsed share is unbounded (or 0/0): the timeline is done.
    if (animationTime <= 0.0) {
        return 1.0F;
    }
    const double progress = (engine::Time::RealtimeSinceStartup() - startTime) / animationTime;
    return static_cast<float>(std::min(progress, 1.0));
}

float Timeline::GetInvertedProgress() const { return 1.0F - GetProgress(); }

void Timeline::ReduceTime(double value) {
    // All or nothing: from 2 s, a cut of 1.5 leaves 0.5, while a cut of 1.95 is ignored.
    if (animationTime - value > MinimalRemainingTime) {
        animationTime -= value;
    }
}

void Timeline::StopAnimation() { animationTime = StoppedDuration; }

// Moving the start back adds elapsed time: 0.3 of 10 s is 3 s.
void Timeline::ForceProgress(double value) { startTime -= animationTime * std::clamp(value, 0.0, 1.0); }

void Timeline::RapidProgressTimes(int times) {
    if (times < 1) {
        return;
    }
    startTime /= times;
}
