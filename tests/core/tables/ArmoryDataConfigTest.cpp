/*
 * Pins the built-in armory table: the fields of its twelve rows, the stat lookup, the replacement
 * of the table and the JSON text of a row. The table is static state reached through GetData and
 * GetStats, so the fixture resets it around each test. Rows come back as pointers, null for an
 * unknown id.
 */
#include "core/tables/ArmoryDataConfig.h"
#include "core/tools/Json.h"

#include <gtest/gtest.h>

namespace {

class ArmoryTableTest : public ::testing::Test {
protected:
    // Reset on both sides: here so that a table set elsewhere does not change the expected rows,
    // and in TearDown so that the one-row table of the replacement test does not reach later
    // tests.
    void SetUp() override { ArmoryDataConfig::ResetForTests(); }
    void TearDown() override { ArmoryDataConfig::ResetForTests(); }
};

TEST_F(ArmoryTableTest, BuiltInRows) {
    struct Case {
        int id;
        const char* name;
        const char* icon;
        ArmoryFireType fire;
        int order;
        int objectId;
        float rotation;
        bool primary;
        bool passObstacles;
        bool indicator;
        std::size_t stats;
    };
    using F = ArmoryFireType;
    // The last column is the number of stats in the row, not their values; those are checked for
    // some rows in the tests below.
    const Case cases[] = {
        {0, "weapon_machinegun", "", F::Automatic, 0, 0, 5, true, false, false, 4},
        {1, "weapon_flamethrower", "", F::Automatic, 0, 1, 1, true, false, false, 8},
        {2, "weapon_rocketlauncher", "", F::Semi, 0, 2, 1, true, false, true, 5},
        {3, "weapon_sniperrifle", "", F::Semi, 0, 13, 1, true, false, true, 4},
        {4, "weapon_acidgun", "", F::Semi, 0, 3, 1, true, false, true, 9},
        {5, "weapon_rocketgrad", "", F::Automatic, 0, 4, 1, true, true, false, 7},
        {6, "ability_toughbody", "icn_Ability_ToughBody", F::Semi, 0, 6, 1, false, false, true, 3},
        {7, "ability_toxicsmoke", "icn_Ability_ToxicSmoke", F::Semi, 3, 7, 1, false, false, true, 3},
        {8, "ability_turbo", "icn_Ability_Turbo", F::Semi, 4, 8, 1, false, false, true, 3},
        {9, "ability_invisibility", "icn_Ability_Invisibility", F::Semi, 1, 9, 1, false, false, true, 5},
        {10, "ability_suicide", "icn_Ability_Suicide", F::Semi, 2, 10, 1, false, false, true, 3},
        {11, "weapon_turel", "", F::Automatic, 0, 0, 1, true, false, false, 4},
    };
    // Checked first because the loop looks up only the listed ids and would not notice an extra
    // row.
    ASSERT_EQ(ArmoryDataConfig::GetData()->size(), 12U);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = ArmoryDataConfig::GetStats(c.id);
        // Stops the test here, as the lines below dereference the row.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->ArmoryName, c.name);
        EXPECT_EQ(row->IconName, c.icon);
        EXPECT_EQ(row->FireType(), c.fire);
        EXPECT_EQ(row->ParentArmoryId, -1);
        EXPECT_EQ(row->OrderNumber, c.order);
        EXPECT_EQ(row->ArmoryObjectId, c.objectId);
        EXPECT_EQ(row->RotationSpeed, c.rotation);
        EXPECT_EQ(row->IsPrimary, c.primary);
        EXPECT_EQ(row->PassObstacles, c.passObstacles);
        EXPECT_EQ(row->IsIndicatorActive, c.indicator);
        EXPECT_EQ(row->ActualStats.size(), c.stats);
    }
    // Ids run from 0 to 11, so 12 is the first one without a row.
    EXPECT_EQ(ArmoryDataConfig::GetStats(12), nullptr);
    EXPECT_TRUE(ArmoryDataConfig::GetStats(11)->IsPrimary);
}

TEST_F(ArmoryTableTest, StatsInRowOrderWithDefaultOne) {
    // The exact text fixes the order of the stats as well as their values, and also the short
    // float form: 0.3 rather than the longer digits of the nearest float.
    EXPECT_EQ(Json::Serialize(ArmoryDataConfig::GetStats(4)->ActualStats, false),
              R"({"ARMORY_Power":100.0,"ARMORY_MagicPower":-0.4,"ARMORY_MagicTime":5.0,"ARMORY_ReloadTime":1.0,)"
              R"("ARMORY_Range":7.0,"ARMORY_FlyTime":0.3,"ARMORY_AdditionalPower":5.0,"ARMORY_AdditionalTime":5.0,)"
              R"("ARMORY_RepeatTime":0.2})");
    // A stat that the row does not hold reads as 1, so a result of 1.0 alone does not show that
    // the stat is stored.
    EXPECT_EQ(ArmoryDataConfig::GetStats(10)->GetStat(CharacteristicType::ARMORY_ReloadTime), 1.0F);
    EXPECT_EQ(ArmoryDataConfig::GetStats(6)->GetStat(CharacteristicType::ARMORY_Range), 1.0F);
    EXPECT_EQ(ArmoryDataConfig::GetStats(9)->GetStat(CharacteristicType::ARMORY_TimeAccelerationByMoveCoef), 0.04F);
    EXPECT_EQ(ArmoryDataConfig::GetStats(5)->GetStat(CharacteristicType::ARMORY_EmittersCount), 18.0F);
}

TEST_F(ArmoryTableTest, SetDataReplacesTheWholeTable) {
    auto table = std::make_shared<ArmoryDataConfig::Table>();
    // Id 40 is not a built-in one, so finding it later while id 0 is gone shows a replacement, not
    // a merge.
    table->Set(40, std::make_shared<ArmoryData>());
    ArmoryDataConfig::SetData(table);
    // Compares pointers: the store keeps the table it was given and makes no copy, so later edits
    // through this pointer would reach the live table.
    EXPECT_EQ(ArmoryDataConfig::GetData(), table);
    EXPECT_EQ(ArmoryDataConfig::GetStats(0), nullptr);
    EXPECT_NE(ArmoryDataConfig::GetStats(40), nullptr);
}

TEST_F(ArmoryTableTest, RowJsonForm) {
    // The fire type is written as a number, 0 for the Semi of this row, while the stats use their
    // names as keys. Renaming a stat therefore changes the stored form, and so does renumbering
    // the fire types.
    EXPECT_EQ(Json::Serialize(*ArmoryDataConfig::GetStats(8), false),
              R"({"IconName":"icn_Ability_Turbo","ArmoryName":"ability_turbo","ArmoryFireType":0,"ParentArmoryId":-1,)"
              R"("OrderNumber":4,"ArmoryObjectId":8,"RotationSpeed":1.0,"IsPrimary":false,"PassObstacles":false,)"
              R"("IsIndicatorActive":true,"ActualStats":{"ARMORY_MagicPower":1.3,"ARMORY_MagicTime":2.0,)"
              R"("ARMORY_ReloadTime":10.0}})");
}

} // namespace
