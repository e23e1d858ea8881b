#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A date and time with its offset from UTC, held as 100-ns ticks from 0001-01-01T00:00:00 of the
// offset's local clock, so that the minimum date (year 1) can be stored and written exactly.
class DateTimeOffset {
public:
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerDay = 24 * 60 * TicksPerMinute;
    // 9999-12-31T23:59:59.9999999.
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999LL;
    // Ticks of 1970-01-01T00:00:00.
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000LL;

    constexpr DateTimeOffset() = default;
    // Local ticks and the offset in minutes (-14 h to +14 h).
    constexpr DateTimeOffset(std::int64_t ticks, int offsetMinutes) : ticks_(ticks), offsetMinutes_(offsetMinutes) {}

    static constexpr DateTimeOffset MinValue() { return {}; }
    static DateTimeOffset FromSystemTime(std::chrono::system_clock::time_point time, int offsetMinutes = 0);
    static DateTimeOffset FromUtc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    // The current time (the engine clock) in UTC, and with the local offset.
    static DateTimeOffset UtcNow();
    static DateTimeOffset Now();

    std::int64_t Ticks() const { return ticks_; }
    int OffsetMinutes() const { return offsetMinutes_; }
    std::int64_t UtcTicks() const { return ticks_ - offsetMinutes_ * TicksPerMinute; }
    bool IsMinValue() const { return UtcTicks() == 0; }

    // Seconds from `earlier` to this instant (negative when this one is earlier).
    double SecondsSince(const DateTimeOffset& earlier) const;

    // Round-trip form: 2024-05-01T10:20:30.1234567+02:00.
    std::string ToString() const;
    // Reads the round-trip form; also accepts fewer fraction digits, none, and "Z" for UTC.
    static std::optional<DateTimeOffset> Parse(std::string_view text);

    // Instants compare by their UTC time, whatever their offsets.
    friend bool operator==(const DateTimeOffset& a, const DateTimeOffset& b) { return a.UtcTicks() == b.UtcTicks(); }
    friend auto operator<=>(const DateTimeOffset& a, const DateTimeOffset& b) { return a.UtcTicks() <=> b.UtcTicks(); }

private:
    std::int64_t ticks_ = 0;
    int offsetMinutes_ = 0;
};
