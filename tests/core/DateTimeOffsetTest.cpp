/*
 * Checks that dates survive the trip to text and back, that times compare by instant whatever
 * their offset, that malformed text is refused and that the current time comes from the engine's
 * clock. The last test replaces that clock with a manual one and has to put the default back
 * before it ends.
 */
#include "core/tools/DateTimeOffset.h"

#include <gtest/gtest.h>

namespace {

TEST(DateTimeOffsetTest, RoundTripText) {
    struct Case {
        DateTimeOffset value;
        const char* text;
    };
    const Case cases[] = {
        {DateTimeOffset::MinValue(), "0001-01-01T00:00:00.0000000+00:00"},
        {DateTimeOffset::FromUtc(1970, 1, 1), "1970-01-01T00:00:00.0000000+00:00"},
        {DateTimeOffset(DateTimeOffset::FromUtc(2024, 2, 29, 23, 59, 58).Ticks() + 1234567, 0),
         "2024-02-29T23:59:58.1234567+00:00"},
        {DateTimeOffset(DateTimeOffset::FromUtc(2023, 6, 1, 12).Ticks() + 3 * 60 * DateTimeOffset::TicksPerMinute, 180),
         "2023-06-01T15:00:00.0000000+03:00"},
        {DateTimeOffset(DateTimeOffset::FromUtc(2023, 6, 1, 12).Ticks() - 330 * DateTimeOffset::TicksPerMinute, -330),
         "2023-06-01T06:30:00.0000000-05:30"},
    };
    // Ticks hold the local reading, not UTC. Noon UTC plus 180 minutes with offset 180 prints as
    // 15:00+03:00, and noon less 330 minutes prints as 06:30-05:30.
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.ToString(), c.text);
        const auto parsed = DateTimeOffset::Parse(c.text);
        ASSERT_TRUE(parsed) << c.text;
        // Ticks and offset are compared one by one because equality goes by instant and would
        // accept a wrong offset.
        EXPECT_EQ(parsed->Ticks(), c.value.Ticks());
        EXPECT_EQ(parsed->OffsetMinutes(), c.value.OffsetMinutes());
    }
}

TEST(DateTimeOffsetTest, OffsetsCompareByInstant) {
    const auto utc = *DateTimeOffset::Parse("2023-06-01T12:00:00.0000000+00:00");
    // The fraction may be left out. 15:00 less three hours is noon UTC, the same instant as above.
    const auto east = *DateTimeOffset::Parse("2023-06-01T15:00:00+03:00");
    EXPECT_EQ(utc, east);
    EXPECT_EQ(*DateTimeOffset::Parse("2023-06-01T12:00:00Z"), utc);
    EXPECT_DOUBLE_EQ(DateTimeOffset::FromUtc(2023, 6, 1, 12, 0, 30).SecondsSince(utc), 30.0);
}

TEST(DateTimeOffsetTest, RejectsMalformedDates) {
    // Among the cases are a leap day in a common year, hour 24, a missing zone, a dot without
    // digits, an offset of 15 hours and trailing text. The one in year 1 is well formed, but an
    // hour east of UTC puts its instant before the earliest date.
    for (const char* text : {"", "2023-06-01", "2023-02-29T00:00:00Z", "2023-06-01T24:00:00Z", "2023-06-01T12:00:00",
                             "2023-06-01T12:00:00.Z", "2023-06-01T12:00:00+15:00", "0001-01-01T00:00:00+01:00",
                             "2023-06-01T12:00:00Zjunk"}) {
        EXPECT_FALSE(DateTimeOffset::Parse(text)) << text;
    }
}

TEST(DateTimeOffsetTest, NowIsAfterYearOne) {
    EXPECT_GT(DateTimeOffset::UtcNow(), DateTimeOffset::FromUtc(2020, 1, 1));
    EXPECT_EQ(DateTimeOffset::UtcNow().OffsetMinutes(), 0);
}

} // namespace

#include "engine/Time.h"

namespace {

TEST(DateTimeOffsetClockTest, NowFollowsTheEngineClock) {
    engine::ManualClock clock;
    clock.SetUtc(std::chrono::sys_days{std::chrono::year{2030} / 1 / 2});
    engine::Time::SetSource(&clock);
    EXPECT_EQ(DateTimeOffset::UtcNow().ToString(), "2030-01-02T00:00:00.0000000+00:00");
    clock.Advance(1.5);
    // 1.5 seconds are 15,000,000 ticks, at ten million ticks a second.
    EXPECT_EQ(DateTimeOffset::UtcNow(), DateTimeOffset(DateTimeOffset::FromUtc(2030, 1, 2).Ticks() + 15'000'000, 0));
    EXPECT_EQ(DateTimeOffset::Now(), DateTimeOffset::UtcNow());
    // The clock is a local of this test, so the engine must stop pointing at it before it is
    // destroyed.
    engine::Time::SetSource(nullptr);
}

} // namespace
