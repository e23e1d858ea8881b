#pragma once

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Time.h"

namespace roomtest {

// "0a 04 08 05" -> bytes.
inline std::string Hex(std::string_view text)
{
    std::string out;
    int high = -1;
    for (char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c)) == 0) {
            continue;
        }
        const int value = std::isdigit(static_cast<unsigned char>(c)) != 0
            ? c - '0'
            : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        if (high < 0) {
            high = value;
        } else {
            out.push_back(static_cast<char>(high * 16 + value));
            high = -1;
        }
    }
    return out;
}

inline std::string ToHex(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (!out.empty()) {
            out.push_back(' ');
        }
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0x0F]);
    }
    return out;
}

// Installs a manual clock for the test's lifetime.
class ScopedManualClock {
public:
    ScopedManualClock() { engine::Time::SetSource(&clock); }
    ~ScopedManualClock() { engine::Time::SetSource(nullptr); }
    ScopedManualClock(const ScopedManualClock&) = delete;
    ScopedManualClock& operator=(const ScopedManualClock&) = delete;

    void Advance(double seconds) { clock.Advance(seconds); }
    engine::ManualClock& Clock() { return clock; }

private:
    engine::ManualClock clock;
};

} // namespace roomtest
