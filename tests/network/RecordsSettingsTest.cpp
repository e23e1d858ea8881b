/*
 * Pins the results of the network smoothing formulas against a clock that the tests move by hand.
 * Setup installs that clock as the engine's time source before it resets time and opens a first
 * frame. Each test then steps one frame and passes in times relative to the current game time.
 * Teardown clears the source, which is shared by the whole process and would otherwise point to a
 * destroyed fixture member.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/Time.h"
#include "network/Settings.h"

using Settings = NetworkManager::Settings;

namespace {

// Game time advances only through frames; one frame of `dt` seconds.
class SmoothingSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::SetSource(&clock);
        engine::Time::Reset();
        engine::Time::BeginFrame();
    }
    void TearDown() override { engine::Time::SetSource(nullptr); }

    void Frame(double dt) {
        clock.Advance(dt);
        engine::Time::BeginFrame();
    }

    engine::ManualClock clock;
};

} // namespace

TEST_F(SmoothingSettingsTest, ProgressSinceTheLastUpdate) {
    struct Case {
        double sinceLast;
        float progress;
    };
    // clamp((t - last) * 20, 0, 2) * 0.95
    const std::vector<Case> cases = {{0.0, 0.0F}, {0.025, 0.475F}, {0.05, 0.95F}, {0.1, 1.9F}, {0.3, 1.9F}};
    Frame(0.25);
    const double now = engine::Time::TimeSinceStart();
    // 0.025 s gives 0.5 before the final scale, so 0.475; from 0.1 s on the clamp holds the
    // product at 2, so 1.9.
    for (const Case& c : cases) {
        EXPECT_NEAR(Settings::GetProgress(now - c.sinceLast), c.progress, 1e-5F) << c.sinceLast;
    }
    // A last update in the future reads as no progress.
    EXPECT_FLOAT_EQ(Settings::GetProgress(now + 1.0), 0.0F);
    EXPECT_FLOAT_EQ(Settings::GetPredictedProgress(), 1.05F);
}

TEST_F(SmoothingSettingsTest, RefreshAndLerpFactors) {
    Frame(0.2);
    const double now = engine::Time::TimeSinceStart();
    // t - 0.75 * (t - last - 0.05)
    EXPECT_NEAR(Settings::RefreshLastUpdateTime(now - 0.05), now, 1e-9);
    // An update 0.45 s old is 0.4 s past the 0.05 s allowance, and 0.75 * 0.4 = 0.3.
    EXPECT_NEAR(Settings::RefreshLastUpdateTime(now - 0.45), now - 0.3, 1e-9);
    // Both factors are the frame length times a rate, here 3 and 6, so they are not capped at 1.
    EXPECT_NEAR(Settings::GetTransformLerpDumpProgress(), 0.2F * 15.0F, 1e-5F);
    EXPECT_NEAR(Settings::GetRotationLerpDumpProgress(), 0.2F * 30.0F, 1e-5F);
}
