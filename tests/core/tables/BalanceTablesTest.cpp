/*
 * Pins the built-in rows of four balance tables (bodies, evolution, maps, modifiers) and the JSON
 * text that three of them produce. The tables are reached through static functions and so are
 * shared by the whole test program; the fixture resets all four around each test, which lets one
 * test swap a table without the next one seeing it. Tests read rows through look-ups that give
 * null for an id without a row, and compare them with literals written here. A change of balance
 * values, row order or field order therefore needs a matching change in these literals.
 */
#include "core/tables/BodiesDataConfig.h"
#include "core/tables/EvolutionDataConfig.h"
#include "core/tables/MapsDataConfig.h"
#include "core/tables/ModifiersDataConfig.h"
#include "core/tools/Json.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

class BattleTablesTest : public ::testing::Test {
protected:
    // Resetting on both sides matters: here it drops whatever a test outside this fixture left
    // behind, and in TearDown it keeps a table set by this fixture from leaking out.
    void SetUp() override { ResetTables(); }
    void TearDown() override { ResetTables(); }
    static void ResetTables() {
        BodiesDataConfig::ResetForTests();
        EvolutionDataConfig::ResetForTests();
        MapsDataConfig::ResetForTests();
        ModifiersDataConfig::ResetForTests();
    }
};

TEST_F(BattleTablesTest, BuiltInBodies) {
    // Five ids come back although seven bodies are checked below, so having a row does not by
    // itself make a body available. The shared-row test further down sets AvailableInRoulette on
    // its row and gets that row listed.
    EXPECT_EQ(BodiesDataConfig::GetAvailableBodies(), (std::vector<int>{1, 2, 3, 4, 5}));
    struct Case {
        BodyType type;
        const char* bodyName;
        const char* icon;
        std::vector<int> armories;
        float health;
        float speed;
        float viewHealth;
    };
    const Case cases[] = {
        {BodyType::Training, "body_Training", "icnBrown", {0}, 250, 3, 1},
        {BodyType::Armored, "body_Armory", "icnArmored", {2, 6}, 600, 3, 1},
        {BodyType::Infected, "body_Toxic", "icnInfected", {4, 7}, 400, 4, 0.66F},
        {BodyType::Turbo, "body_Turbo", "icnTurbo", {1, 8}, 300, 5, 0.5F},
        {BodyType::Stalker, "body_Stalker", "icnStalker", {3, 9}, 400, 3, 0.66F},
        {BodyType::Reaper, "body_Reaper", "icnReaper", {5, 10}, 400, 4, 0.66F},
        {BodyType::Terminator, "body_Terminator", "icnTerminator", {11, 6, 7, 8, 9, 10}, 300, 2, 1},
    };
    for (const Case& c : cases) {
        auto row = BodiesDataConfig::GetStats(c.type);
        // Must stop the test here, because the lines below dereference the row.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->bodyName, c.bodyName);
        EXPECT_EQ(row->iconName, c.icon);
        // The skin id follows the enum's number, so renumbering BodyType breaks this check even
        // when the table is untouched.
        EXPECT_EQ(row->skinId, static_cast<int>(c.type));
        EXPECT_EQ(row->ArmoriesId, c.armories);
        // Plain equality on floats such as 0.66F passes only when the row holds exactly the same
        // float; a value reached through rounding steps could miss it.
        EXPECT_EQ(row->viewHealth, c.viewHealth);
        EXPECT_EQ(row->RewardPerDamageCoef, 1);
        EXPECT_EQ(row->HealthRestDelay, 5.0F);
        EXPECT_EQ(row->HealthRestSpeed, 0.1F);
        EXPECT_EQ(row->HealthPerRest, 10);
        // Current and maximum health are separate entries that must hold the same number, so a row
        // starts its body at full health: 300 of 300 for Turbo.
        EXPECT_EQ(*row->stats.Find(CharacteristicType::PLAYER_CurrentHealths), c.health);
        EXPECT_EQ(*row->stats.Find(CharacteristicType::PLAYER_MaxHealths), c.health);
        EXPECT_EQ(*row->stats.Find(CharacteristicType::PLAYER_MovementSpeed), c.speed);
        EXPECT_EQ(*row->stats.Find(CharacteristicType::PLAYER_ReceivedDamageCoef), 1.0F);
        EXPECT_EQ(*row->stats.Find(CharacteristicType::PLAYER_MaxArmour), 0.0F);
    }
}

TEST_F(BattleTablesTest, BodyRowsAreSharedAndLookUpsFollowTheTable) {
    auto table = std::make_shared<BodiesDataConfig::Table>();
    auto row = std::make_shared<BodyData>();
    row->AvailableInRoulette = true;
    table->Set(static_cast<int>(BodyType::Reaper), row);
    BodiesDataConfig::SetData(table);
    // SetData replaces the whole table instead of merging into it, so Armored, which had a
    // built-in row, now has none.
    EXPECT_EQ(BodiesDataConfig::GetStats(BodyType::Armored), nullptr);
    // Compares pointers: the look-up hands out the very row stored in the table, not a copy of it.
    EXPECT_EQ(BodiesDataConfig::GetStats(BodyType::Reaper), row);
    EXPECT_EQ(BodiesDataConfig::GetAvailableBodies(), (std::vector<int>{5}));
    BodiesDataConfig::SetData(nullptr);
    // A null table is ignored, so look-ups keep working on the one set before.
    EXPECT_EQ(BodiesDataConfig::GetData(), table) << "none keeps the table";
}

TEST_F(BattleTablesTest, BodyRowJsonForm) {
    // The exact string fixes field order and number form: floats keep a fraction even when whole
    // (5.0), integers have none (10), and stats are keyed by the enum's names.
    EXPECT_EQ(Json::Serialize(*BodiesDataConfig::GetStats(BodyType::Turbo), false),
              R"({"iconName":"icnTurbo","bodyName":"body_Turbo","viewHealth":0.5,"viewPower":0.7,"viewSpeed":1.0,)"
              R"("skinId":3,"ArmoriesId":[1,8],"RewardPerDamageCoef":1,"HealthRestDelay":5.0,"HealthRestSpeed":0.1,)"
              R"("HealthPerRest":10,"AvailableInRoulette":true,"stats":{"PLAYER_CurrentHealths":300.0,)"
              R"("PLAYER_CurrentArmour":0.0,"PLAYER_MaxHealths":300.0,"PLAYER_MaxArmour":0.0,)"
              R"("PLAYER_ReceivedDamageCoef":1.0,"PLAYER_MovementSpeed":5.0}})");
}

// A row handed to a player is the shared table row: it must not be changeable through the look-up.
static_assert(std::is_const_v<decltype(ModifiersDataConfig::GetModifier(0))::element_type>);
// decltype does not run the call, so no table is read here. element_type is what the returned
// pointer points to; dropping const from it stops the build rather than failing a test.
static_assert(std::is_const_v<decltype(BodiesDataConfig::GetStats(BodyType{}))::element_type>);
static_assert(std::is_const_v<decltype(EvolutionDataConfig::GetEvolutionNode(0))::element_type>);
static_assert(std::is_const_v<decltype(MapsDataConfig::GetMap(0))::element_type>);

TEST_F(BattleTablesTest, BuiltInModifiers) {
    ASSERT_EQ(ModifiersDataConfig::GetData()->size(), 15U);
    for (const auto& [id, row] : *ModifiersDataConfig::GetData()) {
        // A negative endTime marks a modifier that does not run out; the timer test below shows
        // that starting it leaves -1 alone.
        EXPECT_EQ(row->endTime, -1.0F) << id;
        EXPECT_EQ(row->modifiers.size(), 1U) << id;
    }
    auto range = ModifiersDataConfig::GetModifier(0);
    EXPECT_EQ(range->modifierName, StatsModifierType::ARMORY_IncreaseShootRange);
    EXPECT_EQ(range->iconName, "icnSkillAttackRange");
    EXPECT_EQ(range->GetValue(CharacteristicType::ARMORY_Range), 0.2F);
    // The row's single entry is ARMORY_Range, so asking for another characteristic gives 0 rather
    // than an error.
    EXPECT_EQ(range->GetValue(CharacteristicType::ARMORY_Power), 0.0F);
    EXPECT_EQ(ModifiersDataConfig::GetModifier(11)->GetValue(CharacteristicType::ABILITY_Power), 1.0F);
    auto cooldown = ModifiersDataConfig::GetModifier(14);
    EXPECT_TRUE(cooldown->isDebuff);
    EXPECT_EQ(cooldown->GetValue(CharacteristicType::ABILITY_Cooldown), -0.2F);
    EXPECT_EQ(ModifiersDataConfig::GetModifier(4)->modifierName, StatsModifierType::PASSIVE_IncresaseDefens);
    // An unknown id gives null and does not throw.
    EXPECT_EQ(ModifiersDataConfig::GetModifier(15), nullptr);
}

TEST_F(BattleTablesTest, ModifierTimer) {
    StatsModifier timed;
    timed.endTime = 5.0F;
    // Starting turns a duration into a moment in time: 5 seconds started at 10 end at 15.
    timed.StartTimer(10.0F);
    EXPECT_EQ(timed.endTime, 15.0F);
    StatsModifier permanent;
    permanent.endTime = -1.0F;
    permanent.StartTimer(10.0F);
    EXPECT_EQ(permanent.endTime, -1.0F);
    StatsModifier ended;
    // A default-made modifier still reads 0 after starting at 10, so a zero duration is not
    // shifted to the current time.
    ended.StartTimer(10.0F);
    EXPECT_EQ(ended.endTime, 0.0F);
}

TEST_F(BattleTablesTest, BuiltInEvolutionTree) {
    // The maximum level is one past the last node: nodes 0 and 1 exist, and the look-up of 2 at
    // the end gives null.
    EXPECT_EQ(EvolutionDataConfig::GetMaxLevel(), 2);
    auto first = EvolutionDataConfig::GetEvolutionNode(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->targetPoints, 50);
    std::vector<int> bodies;
    for (const auto& option : first->availableUpgrades) {
        EXPECT_EQ(option.Type, UpgradeType::body);
        EXPECT_EQ(option.RequireId, -1);
        EXPECT_EQ(option.RequireType, UpgradeType::none);
        bodies.push_back(option.Id);
    }
    // Comparing vectors pins the order of the options as well as their ids, so sorting them would
    // fail here.
    EXPECT_EQ(bodies, (std::vector<int>{3, 2, 5, 4, 1}));
    auto second = EvolutionDataConfig::GetEvolutionNode(1);
    EXPECT_EQ(second->targetPoints, 100);
    ASSERT_EQ(second->availableUpgrades.size(), 1U);
    EXPECT_EQ(second->availableUpgrades[0].Id, 6);
    EXPECT_EQ(EvolutionDataConfig::GetEvolutionNode(2), nullptr);
    EXPECT_EQ(Json::Serialize(second->availableUpgrades, false),
              R"([{"Id":6,"Type":"body","RequireId":-1,"RequireType":"none"}])");
}

TEST_F(BattleTablesTest, BuiltInMaps) {
    EXPECT_EQ(MapsDataConfig::GetMap(0)->Id, "Map_0");
    EXPECT_EQ(MapsDataConfig::GetMap(1), nullptr);
    // A table keyed by number is written as an array of Key/Value pairs, unlike a body's stats,
    // which become one object with names as keys.
    EXPECT_EQ(Json::Serialize(*MapsDataConfig::GetData(), false), R"([{"Key":0,"Value":{"Id":"Map_0"}}])");
}

} // namespace
