#pragma once

#include <concepts>
#include <iterator>
#include <span>
#include <stdexcept>
#include <type_traits>

#include "engine/Random.h"

// Weighted random choice and the distance falloff. Random draws come from the engine's one
// seedable generator.
class MathHelper {
public:
    // An index into the weights, chosen with probability weight / sum; 0 when nothing is chosen
    // (no weights, or none positive in sum).
    static int GetWeightedRandom(std::span<const int> weights);

    // A value of a table whose keys are the integer weights of their values, walked in the
    // table's order. When nothing is chosen: the value under key 0, or, without key 0, the value
    // with the largest weight. An empty table throws std::out_of_range.
    template <class Table>
    requires requires(const Table& t) {
        { std::begin(t)->first } -> std::convertible_to<int>;
        std::begin(t)->second;
    }
    static auto GetWeightedRandom(const Table& table) -> std::remove_cvref_t<decltype(std::begin(table)->second)> {
        if (std::begin(table) == std::end(table)) {
            throw std::out_of_range("The weighted table is empty.");
        }
        int sum = 0;
        for (const auto& entry : table) {
            sum += static_cast<int>(entry.first);
        }
        if (sum > 0) {
            const int r = engine::Random::Range(0, sum);
            int running = 0;
            for (const auto& entry : table) {
                running += static_cast<int>(entry.first);
                if (r < running) {
                    return entry.second;
                }
            }
        }
        auto best = std::begin(table);
        for (auto it = std::begin(table); it != std::end(table); ++it) {
            if (static_cast<int>(it->first) == 0) {
                return it->second;
            }
            if (it->first > best->first) {
                best = it;
            }
        }
        return best->second;
    }

    // |1 - distance / radius|: 1 at the centre, 0 at the radius.
    static float GetDistanceCoefficient(float distance, float radius);
};
