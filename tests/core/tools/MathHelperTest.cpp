/*
 * Checks weighted random choice in two forms, a list of weights that yields an index and a map
 * from weight to value that yields a value, and also a distance falloff. The random tests share
 * one global generator, which the fixture seeds before each of them, so the counted shares are the
 * same on every run.
 */
#include "core/tools/MathHelper.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Random.h"

namespace {

class MathHelperTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Random::Seed(12345); }
};

TEST_F(MathHelperTest, WeightsWithOneNonZeroAlwaysPickIt) {
    const std::vector<int> weights = {0, 5, 0};
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(MathHelper::GetWeightedRandom(weights), 1);
    }
}

TEST_F(MathHelperTest, NothingToPickGivesIndexZero) {
    // With no weight above zero the result is 0 even for an empty list, where 0 is not a valid
    // index, so callers must check for emptiness themselves.
    const std::vector<std::vector<int>> cases = {{}, {0, 0}, {0}};
    for (const auto& weights : cases) {
        EXPECT_EQ(MathHelper::GetWeightedRandom(weights), 0);
    }
}

TEST_F(MathHelperTest, EqualWeightsSplitEvenly) {
    const std::vector<int> weights = {1, 1};
    int counts[2] = {0, 0};
    constexpr int draws = 4000;
    for (int i = 0; i < draws; ++i) {
        const int index = MathHelper::GetWeightedRandom(weights);
        ASSERT_GE(index, 0);
        ASSERT_LE(index, 1);
        ++counts[index];
    }
    // The margin is 400 around 2000, while the standard deviation of 4000 even draws is only about
    // 32.
    EXPECT_NEAR(counts[0], draws / 2, draws / 10);
    EXPECT_NEAR(counts[1], draws / 2, draws / 10);
}

TEST_F(MathHelperTest, WeightsSetTheShares) {
    const std::vector<int> weights = {1, 3};
    int second = 0;
    constexpr int draws = 4000;
    for (int i = 0; i < draws; ++i) {
        // The index is 0 or 1, so the sum counts the picks of the second entry, about 3000 of
        // 4000.
        second += MathHelper::GetWeightedRandom(weights);
    }
    EXPECT_NEAR(second, draws * 3 / 4, draws / 10);
}

TEST_F(MathHelperTest, TablePicksValuesByTheirWeights) {
    // The keys are the weights: 2.0F has 3 parts of 4. Both values are exact in binary, so
    // comparing them with == is sound.
    const std::map<int, float> table = {{1, 0.5F}, {3, 2.0F}};
    int heavy = 0;
    constexpr int draws = 4000;
    for (int i = 0; i < draws; ++i) {
        const float value = MathHelper::GetWeightedRandom(table);
        ASSERT_TRUE(value == 0.5F || value == 2.0F);
        heavy += value == 2.0F ? 1 : 0;
    }
    EXPECT_NEAR(heavy, draws * 3 / 4, draws / 10);
}

TEST_F(MathHelperTest, TableWithNothingPickedFallsBack) {
    struct Case {
        std::map<int, std::string> table;
        std::string expected;
    };
    const Case cases[] = {
        {{{0, "zero"}}, "zero"},
        {{{-5, "low"}, {0, "zero"}}, "zero"},
        // Without key 0 the heaviest value stands in instead of failing.
        {{{-5, "low"}, {-1, "high"}}, "high"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathHelper::GetWeightedRandom(c.table), c.expected);
    }
}

TEST_F(MathHelperTest, EmptyTableThrows) {
    const std::map<int, float> table;
    // An empty table has no value to fall back on, so it throws where an empty weight list gives
    // 0.
    EXPECT_THROW(MathHelper::GetWeightedRandom(table), std::out_of_range);
}

TEST_F(MathHelperTest, SameSeedGivesSameChoices) {
    const std::vector<int> weights = {2, 3, 5};
    std::vector<int> first;
    first.reserve(20);

    for (int i = 0; i < 20; ++i) {
        first.push_back(MathHelper::GetWeightedRandom(weights));
    }
    // Seeding with the SetUp value rewinds the generator to where the first 20 draws began.
    engine::Random::Seed(12345);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(MathHelper::GetWeightedRandom(weights), first[static_cast<std::size_t>(i)]);
    }
}

TEST(MathHelperDistanceTest, FalloffIsOneAtCentreZeroAtRadius) {
    struct Case {
        float distance;
        float radius;
        float expected;
    };
    // Inside the radius the result is 1 - distance / radius, so 1 of 4 gives 0.75.
    const Case cases[] = {{0.0F, 4.0F, 1.0F}, {4.0F, 4.0F, 0.0F}, {8.0F, 4.0F, 1.0F}, {1.0F, 4.0F, 0.75F}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(MathHelper::GetDistanceCoefficient(c.distance, c.radius), c.expected);
    }
}

} // namespace
