/*
 * Picks a weighted index by walking running totals, and turns a distance into a falloff.
 */
#include "core/tools/MathHelper.h"

#include <cmath>

int MathHelper::GetWeightedRandom(std::span<const int> weights) {
    int sum = 0;
    for (const int weight : weights) {
        sum += weight;
    }
    if (sum <= 0) {
        return 0;
    }
    const int r = engine::Random::Range(0, sum);
    int running = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        running += weights[i];
        // Weights {2, 3}: draws 0 and 1 give index 0, draws 2 to 4 index 1.
        if (r < running) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

float MathHelper::GetDistanceCoefficient(float distance, float radius) { return std::fabs(1.0F - distance / radius); }
