/*
 * Turns the time since a remote update into smoothing factors, based on engine time.
 */
#include "network/Settings.h"

#include <algorithm>

#include "engine/Time.h"

namespace network {

float Settings::GetProgress(double lastUpdateTime) {
    const double progress = (engine::Time::TimeSinceStart() - lastUpdateTime) * UpdateRate;
    return static_cast<float>(std::clamp(progress, 0.0, static_cast<double>(ProgressClamp))) * ProgressDump;
}

double Settings::RefreshLastUpdateTime(double lastUpdateTime) {
    const double now = engine::Time::TimeSinceStart();
    // Keeps a quarter of the deviation from the 0.05 s interval: with last 10.00 and now 10.09,
    // 0.04 late, the result is 10.06.
    return now - JitterDump * (now - lastUpdateTime - 1.0 / UpdateRate);
}

float Settings::GetTransformLerpDumpProgress() { return engine::Time::DeltaTime() * TransformLerpDump; }

float Settings::GetRotationLerpDumpProgress() { return engine::Time::DeltaTime() * RotationLerpDump; }

} // namespace network
