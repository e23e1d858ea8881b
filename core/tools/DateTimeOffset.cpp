/*
 * Converts between tick counts, calendar fields and round-trip text. DaysFromCivil and
 * CivilFromDays are inverse day-number conversions, used for building and for writing dates.
 * Stored ticks are local clock time, so the factories add the offset and UtcTicks takes it off
 * again. Parse checks each field before doing the arithmetic, then checks the resulting instant.
 */
#include "core/tools/DateTimeOffset.h"

#include "engine/Time.h"

#include <cstdio>
#include <ctime>

namespace {

// Days from 0001-01-01 of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day at the very end of a year; January and
    // February belong to the year before.
    y -= m <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are shifted first to round down and keep
    // yoe within 0..399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: 1 March gives 0 and 1 January gives (153 * 10 + 2) / 5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days. For 1970-01-01 the first two terms are 584388 + 135080 =
    // 719468, so the result is 0.
    const std::int64_t daysFromUnix = era * 146097 + static_cast<std::int64_t>(doe) - 719468;
    return daysFromUnix + DateTimeOffset::UnixEpochTicks / DateTimeOffset::TicksPerDay;
}

// Undoes DaysFromCivil step by step, going back to the March-based count first.
void CivilFromDays(std::int64_t days, std::int64_t& y, unsigned& m, unsigned& d) {
    std::int64_t z = days - DateTimeOffset::UnixEpochTicks / DateTimeOffset::TicksPerDay + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. Without the last term, day 146096 of an era
    // would give year 400 instead of 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // Month 0 is March, so 10 and 11 are January and February, which move on to the next calendar
    // year below.
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0);
}

// Needs exactly count digits, with no sign or space. The position moves only on success, but value
// may be overwritten on failure.
bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t count, int& value) {
    if (pos + count > text.size()) {
        return false;
    }
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    pos += count;
    return true;
}

// Consumes the character only on a match, so Parse can also use it to probe for the optional '.'
// and 'Z'.
bool Expect(std::string_view text, std::size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

// The offset depends on the moment asked about, since daylight saving can change it; a failed
// conversion counts as UTC.
int LocalOffsetMinutes(std::time_t when) {
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr) {
        return 0;
    }
    return static_cast<int>(local.tm_gmtoff / 60);
}

} // namespace

DateTimeOffset DateTimeOffset::FromSystemTime(std::chrono::system_clock::time_point time, int offsetMinutes) {
    const auto sinceUnix =
        std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, TicksPerSecond>>>(
            time.time_since_epoch());
    // Adding the offset turns UTC ticks into the local ticks that the constructor expects.
    return {UnixEpochTicks + sinceUnix.count() + offsetMinutes * TicksPerMinute, offsetMinutes};
}

// The fields are not checked here, unlike in Parse, so callers must pass a real date.
DateTimeOffset DateTimeOffset::FromUtc(int year, int month, int day, int hour, int minute, int second) {
    const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return {days * TicksPerDay + (hour * 3600LL + minute * 60LL + second) * TicksPerSecond, 0};
}

DateTimeOffset DateTimeOffset::UtcNow() { return FromSystemTime(engine::Time::UtcNow(), 0); }

DateTimeOffset DateTimeOffset::Now() {
    // The clock is read once, so the time and its offset describe the same instant.
    const auto now = engine::Time::UtcNow();
    return FromSystemTime(now, LocalOffsetMinutes(std::chrono::system_clock::to_time_t(now)));
}

double DateTimeOffset::SecondsSince(const DateTimeOffset& earlier) const {
    // The subtraction is done in integers first; ticks this large would lose precision as doubles.
    return static_cast<double>(UtcTicks() - earlier.UtcTicks()) / static_cast<double>(TicksPerSecond);
}

std::string DateTimeOffset::ToString() const {
    // Splits the local ticks, not the UTC ones, because the text shows local time followed by its
    // offset.
    const std::int64_t days = ticks_ / TicksPerDay;
    const std::int64_t inDay = ticks_ % TicksPerDay;
    std::int64_t year = 0;
    unsigned month = 0;
    unsigned day = 0;
    CivilFromDays(days, year, month, day);
    const auto seconds = inDay / TicksPerSecond;
    const auto fraction = inDay % TicksPerSecond;
    // The sign is printed separately, so hours and minutes come from the absolute value: -150
    // becomes -02:30.
    const int offset = offsetMinutes_ < 0 ? -offsetMinutes_ : offsetMinutes_;
    // Sized for the widest values the formats allow, so nothing can be cut.
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02lld:%02lld:%02lld.%07lld%c%02d:%02d",
                  static_cast<long long>(year), month, day, static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60),
                  static_cast<long long>(fraction), offsetMinutes_ < 0 ? '-' : '+', offset / 60, offset % 60);
    return buffer;
}

std::optional<DateTimeOffset> DateTimeOffset::Parse(std::string_view text) {
    std::size_t pos = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // The checks run left to right and stop at the first mismatch, each starting where the
    // previous one left the position.
    if (!ReadDigits(text, pos, 4, year) || !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, month) ||
        !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, day) || !Expect(text, pos, 'T') ||
        !ReadDigits(text, pos, 2, hour) || !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, minute) ||
        !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, second)) {
        return std::nullopt;
    }
    // February allows 29 here; the leap-year test below then rejects it for years such as 1900 but
    // not 2000.
    static constexpr int DaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth[month - 1] || hour > 23 || minute > 59 ||
        second > 59) {
        return std::nullopt;
    }
    if (month == 2 && day == 29 && !(year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))) {
        return std::nullopt;
    }
    std::int64_t fraction = 0;
    if (Expect(text, pos, '.')) {
        int digits = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            // Digits past the seventh are finer than a tick; they are read but dropped, without
            // rounding.
            if (digits < 7) {
                fraction = fraction * 10 + (text[pos] - '0');
            }
            ++digits;
            ++pos;
        }
        if (digits == 0) {
            return std::nullopt;
        }
        // Pads short fractions to whole ticks: ".5" becomes 5000000, half a second.
        for (; digits < 7; ++digits) {
            fraction *= 10;
        }
    }
    int offsetMinutes = 0;
    if (Expect(text, pos, 'Z')) {
        offsetMinutes = 0;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const bool negative = text[pos] == '-';
        ++pos;
        int offHours = 0;
        int offMinutes = 0;
        if (!ReadDigits(text, pos, 2, offHours) || !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, offMinutes) ||
            offHours > 14 || offMinutes > 59) {
            return std::nullopt;
        }
        offsetMinutes = (offHours * 60 + offMinutes) * (negative ? -1 : 1);
    } else {
        return std::nullopt;
    }
    if (pos != text.size()) {
        return std::nullopt;
    }
    const std::int64_t ticks =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * TicksPerDay +
        (hour * 3600LL + minute * 60LL + second) * TicksPerSecond + fraction;
    DateTimeOffset result(ticks, offsetMinutes);
    // A valid local time can still lie outside the range as an instant: 0001-01-01T00:00:00+01:00
    // is an hour before tick 0.
    if (result.UtcTicks() < 0 || result.UtcTicks() > MaxTicks) {
        return std::nullopt;
    }
    return result;
}
