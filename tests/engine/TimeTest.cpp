/*
 * Moves a manual clock by hand to check that frame deltas are capped and scaled while real time is
 * not.
 */
#include "engine/Time.h"

#include <gtest/gtest.h>

namespace {

TEST(TimeTest, DeltaIsCappedAndScaledButRealTimeIsNot) {
    engine::ManualClock clock;
    engine::Time::SetSource(&clock);
    engine::Time::Reset();
    engine::Time::BeginFrame();
    EXPECT_EQ(engine::Time::DeltaTime(), 0.0F);
    clock.Advance(2.0);
    engine::Time::SetTimeScale(0.5F);
    engine::Time::BeginFrame();
    // The 2 s step is capped to 1/3 s, then the scale of 0.5 makes it 1/6 s.
    EXPECT_FLOAT_EQ(engine::Time::UnscaledDeltaTime(), 1.0F / 3.0F);
    EXPECT_FLOAT_EQ(engine::Time::DeltaTime(), 1.0F / 6.0F);
    EXPECT_DOUBLE_EQ(engine::Time::RealtimeSinceStartup(), 2.0);
    EXPECT_EQ(engine::Time::FrameCount(), 2);
    // A wall-clock jump moves UTC only.
    clock.SetUtc(clock.UtcNow() + std::chrono::hours(5));
    EXPECT_DOUBLE_EQ(engine::Time::RealtimeSinceStartup(), 2.0);
    engine::Time::SetTimeScale(1.0F);
    // Drops the pointer to the local clock before it goes out of scope.
    engine::Time::SetSource(nullptr);
}

} // namespace
