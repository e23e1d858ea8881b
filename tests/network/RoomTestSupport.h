/*
 * Renders bytes as lower-case hex pairs with spaces between them, for readable test failures, and
 * puts a clock the test moves by hand in place of the engine's time source while a guard object
 * lives.
 */
#pragma once

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Time.h"
#include "tests/network/NetTestSupport.h"

namespace roomtest {

using nettest::Hex;

inline std::string ToHex(std::string_view bytes) {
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
    // The engine gets a pointer to clock_, so copying is deleted and the destructor takes the
    // pointer back before clock_ goes.
    ScopedManualClock() { engine::Time::SetSource(&clock_); }
    ~ScopedManualClock() { engine::Time::SetSource(nullptr); }
    ScopedManualClock(const ScopedManualClock&) = delete;
    ScopedManualClock& operator=(const ScopedManualClock&) = delete;

    void Advance(double seconds) { clock_.Advance(seconds); }
    engine::ManualClock& Clock() { return clock_; }

private:
    engine::ManualClock clock_;
};

} // namespace roomtest
