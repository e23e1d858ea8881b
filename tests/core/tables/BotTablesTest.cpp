/*
 * Checks the built-in AI settings kept per body and difficulty, and the list of nicknames. A
 * settings look-up goes through two levels, body and then difficulty, and throws when either is
 * missing. It returns a copy whose weight maps are still those of the table, so a write through
 * such a map changes shared state; the fixture resets the table around each test. The nickname
 * test only reads and needs no fixture.
 */
#include "core/Exceptions.h"
#include "core/tables/AiBehaviorDataConfig.h"
#include "core/tables/NamesDataConfig.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

class BotTablesTest : public ::testing::Test {
protected:
    void SetUp() override { AiBehaviorDataConfig::ResetForTests(); }
    void TearDown() override { AiBehaviorDataConfig::ResetForTests(); }
};

TEST_F(BotTablesTest, BuiltInRowsInTableOrder) {
    std::vector<int> order;
    for (const auto& [body, difficulties] : *AiBehaviorDataConfig::GetData()) {
        order.push_back(body);
        ASSERT_EQ(difficulties.size(), 1U);
        EXPECT_TRUE(difficulties.Contains(static_cast<int>(AiDifficultType::Easy)));
        std::string reason;
        EXPECT_TRUE(IsStoredRowValid(difficulties, reason)) << reason;
    }
    // Iteration follows the table's own order, not ascending body numbers, so a container that
    // sorts its keys would fail here.
    EXPECT_EQ(order, (std::vector<int>{0, 3, 1, 4, 2, 6, 5}));
}

TEST_F(BotTablesTest, RowValues) {
    const AiSettings reaper = AiBehaviorDataConfig::GetSettings(BodyType::Reaper, AiDifficultType::Easy);
    EXPECT_EQ(reaper.SafeArea, 7.0F);
    EXPECT_EQ(reaper.PointsForTargetInstantDeath, 2.0F);
    EXPECT_EQ(reaper.PointsForOutOfSight, 1.0F);
    EXPECT_EQ(reaper.CriticalHPLevel, 151);
    EXPECT_EQ(reaper.MinRespawnPendingTime, 5.0F);
    EXPECT_EQ(reaper.MaxRespawnPendingTime, 7.0F);
    EXPECT_EQ(*reaper.RotationSpeeds, (AiSettings::WeightMap{{10, 3.0F}, {20, 2.9F}, {30, 2.8F}, {40, 2.7F}}));
    EXPECT_EQ(*reaper.AimReactionTime, (AiSettings::WeightMap{{10, 0.6F}, {20, 0.7F}, {30, 0.8F}, {40, 0.9F}}));
    const AiSettings stalker = AiBehaviorDataConfig::GetSettings(BodyType::Stalker, AiDifficultType::Easy);
    EXPECT_EQ(stalker.PointsForCrossfire, 6.0F);
    EXPECT_EQ(stalker.PointsForAbilityIsNotReady, 3.0F);
    const AiSettings turbo = AiBehaviorDataConfig::GetSettings(BodyType::Turbo, AiDifficultType::Easy);
    EXPECT_EQ(turbo.PointsForCriticalHpLevel, 4.0F);
    EXPECT_EQ(turbo.PointsForEnemyCriticalHpLevel, 2.0F);
    const AiSettings infected = AiBehaviorDataConfig::GetSettings(BodyType::Infected, AiDifficultType::Easy);
    EXPECT_EQ(infected.PointsForStandingInSmoke, 0.0F);
    // Compares the pointers, not the contents: two bodies sharing one map would both change when
    // either one's weights are written.
    EXPECT_NE(turbo.RotationSpeeds, reaper.RotationSpeeds) << "each row has its own maps";
}

TEST_F(BotTablesTest, GetSettingsCopiesTheRowButSharesItsMaps) {
    AiSettings first = AiBehaviorDataConfig::GetSettings(BodyType::Armored, AiDifficultType::Easy);
    // SafeArea is a plain member of the copy, so 99 stays local and the table keeps 2.
    // RotationSpeeds is a pointer, so the write of 1.0 under key 10 reaches the table and shows up
    // in the second copy.
    first.SafeArea = 99.0F;
    first.RotationSpeeds->Set(10, 1.0F);
    const AiSettings second = AiBehaviorDataConfig::GetSettings(BodyType::Armored, AiDifficultType::Easy);
    EXPECT_EQ(second.SafeArea, 2.0F);
    EXPECT_EQ(*second.RotationSpeeds->Find(10), 1.0F);
}

TEST_F(BotTablesTest, MissingRowsThrow) {
    // The body exists but has no Hard entry, so the inner level misses; with the empty table below
    // it is the outer level.
    EXPECT_THROW(AiBehaviorDataConfig::GetSettings(BodyType::Armored, AiDifficultType::Hard), KeyNotFoundException);
    AiBehaviorDataConfig::SetData(std::make_shared<AiBehaviorDataConfig::Table>());
    EXPECT_THROW(AiBehaviorDataConfig::GetSettings(BodyType::Armored, AiDifficultType::Easy), KeyNotFoundException);
}

TEST_F(BotTablesTest, UnusableRows) {
    AiSettings row = AiBehaviorDataConfig::GetSettings(BodyType::Armored, AiDifficultType::Easy);
    std::string reason;
    // The unchanged row must pass first, so that each refusal below comes from the one field
    // altered.
    EXPECT_TRUE(row.IsUsable(reason));
    AiSettings noWeights = row;
    // Puts a new empty map in place of the old one; emptying the existing map would empty the
    // table's as well.
    noWeights.AimReactionTime = std::make_shared<AiSettings::WeightMap>();
    EXPECT_FALSE(noWeights.IsUsable(reason));
    AiSettings reversed = row;
    reversed.MaxRespawnPendingTime = 1.0F;
    EXPECT_FALSE(reversed.IsUsable(reason));
}

TEST(NamesDataConfigTest, NicknamesHaveTheirForm) {
    const auto names = NamesDataConfig::All();
    ASSERT_EQ(names.size(), 243U);
    std::set<std::string_view> distinct(names.begin(), names.end());
    // A set drops duplicates, so an unchanged count of 243 proves that no nickname appears twice.
    EXPECT_EQ(distinct.size(), 243U);
    for (std::string_view name : names) {
        EXPECT_GE(name.size(), 5U) << name;
        EXPECT_LE(name.size(), 10U) << name;
    }
    // The pick is random, so repeated draws make it likelier that a name from outside the list is
    // caught.
    for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(distinct.count(NamesDataConfig::GetRandomName()));
    }
}

} // namespace
