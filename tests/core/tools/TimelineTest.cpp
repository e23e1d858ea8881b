/*
 * Checks a timer that turns the time since its start into progress from 0 to 1. The fixture feeds
 * the engine a clock that moves only when a test advances it, so elapsed times are exact. Tests
 * start a timeline, move the clock or change the timeline's start or length, then read progress.
 */
#include "core/tools/Timeline.h"

#include <gtest/gtest.h>

#include "engine/Time.h"

namespace {

class TimelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::SetSource(&clock);
        engine::Time::Reset();
        // Keep the start time away from 0 so that the start-time arithmetic shows.
        clock.Advance(100.0);
    }
    // The engine holds a pointer to the clock member, so it must be detached before the fixture is
    // destroyed.
    void TearDown() override { engine::Time::SetSource(nullptr); }

    engine::ManualClock clock;
};

TEST_F(TimelineTest, NeverStartedIsDone) {
    Timeline timeline;
    // Reading progress needs no earlier start; an unused timeline counts as finished.
    EXPECT_FLOAT_EQ(timeline.GetProgress(), 1.0F);
    EXPECT_FLOAT_EQ(timeline.GetInvertedProgress(), 0.0F);
}

TEST_F(TimelineTest, ProgressIsElapsedOverDurationCappedAtOne) {
    Timeline timeline;
    timeline.StartAnimation(2.0);
    EXPECT_FLOAT_EQ(timeline.GetProgress(), 0.0F);
    clock.Advance(0.5);
    EXPECT_FLOAT_EQ(timeline.GetProgress(), 0.25F);
    EXPECT_FLOAT_EQ(timeline.GetInvertedProgress(), 0.75F);
    clock.Advance(10.0);
    // 10.5 s over 2 s would be 5.25 without the cap.
    EXPECT_FLOAT_EQ(timeline.GetProgress(), 1.0F);
}

TEST_F(TimelineTest, ZeroOrNegativeDurationIsDone) {
    for (const double duration : {0.0, -1.0}) {
        Timeline timeline;
        timeline.StartAnimation(duration);
        EXPECT_FLOAT_EQ(timeline.GetProgress(), 1.0F) << duration;
        EXPECT_FLOAT_EQ(timeline.GetInvertedProgress(), 0.0F) << duration;
    }
}

TEST_F(TimelineTest, ProgressIsUnaffectedByTimeScale) {
    // A scale of 0 freezes scaled time. The scale is global, so it is set back at the end for the
    // tests that follow.
    engine::Time::SetTimeScale(0.0F);
    Timeline timeline;
    timeline.StartAnimation(1.0);
    clock.Advance(0.5);
    engine::Time::BeginFrame();
    EXPECT_FLOAT_EQ(timeline.GetProgress(), 0.5F);
    engine::Time::SetTimeScale(1.0F);
}

TEST_F(TimelineTest, ReduceTimeKeepsMoreThanATenth) {
    struct Case {
        double duration;
        double reduction;
        double expected;
    };
    // A reduction applies only if more than 0.1 s remains: 0.7 - 0.5 leaves 0.2 and is taken,
    // while 0.6 - 0.5 leaves a tenth and is ignored entirely instead of being cut short.
    const Case cases[] = {
        {0.6, 0.5, 0.6},
        {0.7, 0.5, 0.2},
        {1.0, 0.9, 1.0},
        {5.0, 1.0, 4.0},
    };
    for (const Case& c : cases) {
        Timeline timeline;
        timeline.StartAnimation(c.duration);
        timeline.ReduceTime(c.reduction);
        EXPECT_NEAR(timeline.AnimationTime(), c.expected, 1e-9) << c.duration << " - " << c.reduction;
    }
}

TEST_F(TimelineTest, StopAnimationFinishesAlmostAtOnce) {
    Timeline old;
    old.StartAnimation(10.0);
    clock.Advance(3.0);
    old.StopAnimation();
    EXPECT_FLOAT_EQ(old.GetProgress(), 1.0F);

    Timeline recent;
    recent.StartAnimation(10.0);
    clock.Advance(0.005);
    recent.StopAnimation();
    // Stopping shortens the length to 0.01 s rather than ending at once, so 0.005 s after the
    // start is halfway.
    EXPECT_NEAR(recent.GetProgress(), 0.5F, 1e-4);
}

TEST_F(TimelineTest, ForceProgressMovesStartBackByClampedShare) {
    struct Case {
        double value;
        double shift;
    };
    // The value is limited to 0..1 and multiplied by the 10 s length: 0.25 moves the start back
    // 2.5 s, 2.0 the full 10 s and -1.0 not at all.
    const Case cases[] = {{0.25, 2.5}, {2.0, 10.0}, {-1.0, 0.0}};
    for (const Case& c : cases) {
        Timeline timeline;
        timeline.StartAnimation(10.0);
        const double start = timeline.StartTime();
        timeline.ForceProgress(c.value);
        EXPECT_NEAR(start - timeline.StartTime(), c.shift, 1e-9) << c.value;
    }
}

TEST_F(TimelineTest, RapidProgressDividesStartTime) {
    Timeline timeline;
    timeline.StartAnimation(100.0);
    timeline.RapidProgressTimes(2);
    // The start time itself is divided, 100 / 2 = 50, so the gain depends on the clock's reading:
    // (100 - 50) / 100 = 0.5.
    EXPECT_NEAR(timeline.StartTime(), 50.0, 1e-9);
    EXPECT_NEAR(timeline.GetProgress(), 0.5, 1e-6);
}

TEST_F(TimelineTest, RapidProgressBelowOneIsIgnored) {
    // Zero would otherwise be a division by zero, and a negative count would put the start before
    // time 0.
    for (const int times : {0, -2}) {
        Timeline timeline;
        timeline.StartAnimation(100.0);
        timeline.RapidProgressTimes(times);
        EXPECT_NEAR(timeline.StartTime(), 100.0, 1e-9) << times;
        EXPECT_FLOAT_EQ(timeline.GetProgress(), 0.0F) << times;
    }
}

TEST_F(TimelineTest, LongRunKeepsMillisecondPrecision) {
    // A float clock would lose milliseconds after days of running.
    clock.Advance(10.0 * 24 * 3600);
    Timeline timeline;
    timeline.StartAnimation(0.01);
    clock.Advance(0.005);
    // At 864000 s neighbouring float values lie 0.0625 s apart, so a step of 0.005 s would vanish.
    EXPECT_NEAR(timeline.GetProgress(), 0.5F, 1e-3);
}

} // namespace
