#pragma once

namespace network {

// Constants with which remote players are smoothed, and the read-outs built on them. Game time
// and frame time are the engine's scaled time and delta.
class Settings {
public:
    static constexpr float UpdateRate = 20.0F;
    static constexpr float Delay = 0.0F;
    static constexpr float ProgressDump = 0.95F;
    static constexpr float ProgressClamp = 2.0F;
    static constexpr float TransformLerpDump = 15.0F;
    static constexpr float RotationLerpDump = 30.0F;
    static constexpr float JitterDump = 0.75F;
    static constexpr float JitterClamp = 2.0F;

    // clamp((t - last) * UpdateRate, 0, ProgressClamp) * ProgressDump.
    static float GetProgress(double lastUpdateTime);
    // t - JitterDump * (t - last - 1 / UpdateRate).
    static double RefreshLastUpdateTime(double lastUpdateTime);
    static float GetPredictedProgress() { return 1.05F; }
    // Frame time * TransformLerpDump.
    static float GetTransformLerpDumpProgress();
    // Frame time * RotationLerpDump.
    static float GetRotationLerpDumpProgress();
};

} // namespace network

// The game spells this class NetworkManager::Settings too; the alias lives in NetworkManager.
#include "network/NetworkManager.h"
