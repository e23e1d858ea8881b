#pragma once

#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

// What a read value outside its range becomes.
enum class RangeRule {
    Clamp,   // the nearest bound
    Default, // the value the reader had before (the record's or the row's default)
};

// The range of one read value. Keys are the value's path in its file, array positions and
// dictionary "Value" levels left out: "ScoreBoardMaxPlayers", "ArmoryData.ActualStats.ARMORY_Range",
// "MobileSettings.AbilityButtonPosition.X", "Map.obstacles.radius", "AdsStandIn.loadDelaySeconds".
struct ValueRange {
    std::string_view key;
    double min;
    double max;
    RangeRule rule;
};

// The one table of ranges of every value read from "GameData.json", "GameData.dat",
// "UserData.dat", the map files and "ads_standin.json". Every reader brings its values through it.
class ValueRanges {
public:
    // The range of a key; a key of a stats map that is not listed falls back to the map's own
    // entry ("BodiesData.stats"). Null when the key has none.
    static const ValueRange* Find(std::string_view key);
    static std::span<const ValueRange> All();

    // Brings a read value into the range of its key: a value inside stays; one outside, or one
    // that is not a number, becomes the nearest bound or `fallback` by the key's rule, with one
    // log line naming the key. False when the value was changed. A key without a range keeps
    // every finite value.
    // `file`, when given, is named in the log line too.
    static bool Apply(std::string_view key, double& value, double fallback, std::string_view file = {});

    template <class T>
    requires std::is_arithmetic_v<T>
    static bool Apply(std::string_view key, T& value, T fallback, std::string_view file = {}) {
        double v = static_cast<double>(value);
        const bool kept = Apply(key, v, static_cast<double>(fallback), file);
        if (!kept) {
            value = Cast<T>(v);
        }
        return kept;
    }

private:
    template <class T>
    static T Cast(double v) {
        if constexpr (std::is_integral_v<T>) {
            const double low = static_cast<double>(std::numeric_limits<T>::lowest());
            const double high = static_cast<double>(std::numeric_limits<T>::max());
            return static_cast<T>(v <= low ? low : (v >= high ? high : std::round(v)));
        } else {
            return static_cast<T>(v);
        }
    }
};
