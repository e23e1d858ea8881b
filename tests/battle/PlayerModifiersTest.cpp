/*
 * Checks how a player's actual stats follow from base values, active modifiers, hits and received
 * records. The fixture makes a local player whose update callback counts into one shared counter,
 * and tests move time with Frame, which also lets expired modifiers drop out. Modifiers change the
 * computed values by a share of the base, while damage and point changes act on health and armour
 * as integers. Records from the network overwrite the actual values directly. Tests of the counter
 * compare it with a value read just before the step, because setup can count too.
 */
#include "battle/players/PlayerModifiers.h"
#include "engine/SceneObject.h"
#include "network/records/StatsData.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using C = CharacteristicType;
using S = StatsModifierType;

// Builds a modifier of one stat. The end time is a duration counted from the moment the modifier
// is added; the default of -1 sets no limit, so such a modifier stays until it is removed.
StatsModifier Modifier(S type, C stat, float value, float endTime = -1.0F) {
    StatsModifier modifier;
    modifier.modifierName = type;
    modifier.endTime = endTime;
    modifier.modifiers.Set(stat, value);
    return modifier;
}

class PlayerModifiersTest : public SceneFixture {
public:
    void SetUp() override {
        SceneFixture::SetUp();
        Frame(0.0);
        stats = Player(true);
    }

    // A player with 250 health, no armour, a hit coefficient of 1 and speed 4.
    PlayerModifiers* Player(bool isLocal) {
        engine::SceneObject* object = engine::Scene::Current().CreateObject("Player");
        auto* modifiers = object->AddComponent<PlayerModifiers>();
        modifiers->Init([this] { ++updates; }, isLocal);
        modifiers->FillBaseStats({{C::PLAYER_CurrentHealths, 250.0F},
                                  {C::PLAYER_CurrentArmour, 0.0F},
                                  {C::PLAYER_MaxHealths, 250.0F},
                                  {C::PLAYER_MaxArmour, 0.0F},
                                  {C::PLAYER_ReceivedDamageCoef, 1.0F},
                                  {C::PLAYER_MovementSpeed, 4.0F}});
        return modifiers;
    }

    PlayerModifiers* stats = nullptr;
    int updates = 0;
};

TEST_F(PlayerModifiersTest, ActualStatsScaleTheBaseByEveryModifier) {
    stats->AddModifier(Modifier(S::PASSIVE_IncreaseMovementSpeed, C::PLAYER_MovementSpeed, 0.5F));
    StatsModifier slow = Modifier(S::ACTIVE_IncreaseMovementSpeed, C::PLAYER_MovementSpeed, 0.25F);
    slow.isDebuff = true;
    stats->AddModifier(slow);
    // Shares are summed before scaling, and a debuff's share is subtracted: 4 * (1 + 0.5 - 0.25) =
    // 5. Multiplying the factors one after another would give 4 * 1.5 * 0.75 = 4.5.
    EXPECT_FLOAT_EQ(stats->MovementSpeed(), 4.0F * 1.25F);

    stats->RemoveModifier(S::PASSIVE_IncreaseMovementSpeed);
    // With only the debuff left the speed is 4 * (1 - 0.25) = 3.
    EXPECT_FLOAT_EQ(stats->MovementSpeed(), 3.0F);
    stats->RemoveModifiers();
    EXPECT_FLOAT_EQ(stats->MovementSpeed(), 4.0F);
}

// The base holds no range, so there is nothing to scale: the modifier is kept in the list but no
// actual value appears for it.
TEST_F(PlayerModifiersTest, OnlyKeysOfTheBaseAreComputed) {
    stats->AddModifier(Modifier(S::ARMORY_IncreaseShootRange, C::ARMORY_Range, 0.2F));
    EXPECT_FALSE(stats->ActualStats().Contains(C::ARMORY_Range));
    EXPECT_TRUE(stats->ContainsModifier(S::ARMORY_IncreaseShootRange));
}

TEST_F(PlayerModifiersTest, AModifierOnARemotePlayerHasNoEffect) {
    PlayerModifiers* remote = Player(false);
    // Read after the remote player is made, so that its own setup is not counted as an effect of
    // the modifier.
    const int before = updates;
    remote->AddModifier(Modifier(S::PASSIVE_IncreaseMovementSpeed, C::PLAYER_MovementSpeed, 0.5F));
    EXPECT_FALSE(remote->ContainsModifier(S::PASSIVE_IncreaseMovementSpeed));
    EXPECT_FLOAT_EQ(remote->MovementSpeed(), 4.0F);
    EXPECT_EQ(updates, before);
}

TEST_F(PlayerModifiersTest, ASecondModifierOfATypeReplacesTheFirst) {
    stats->AddModifier(Modifier(S::PASSIVE_IncreaseMovementSpeed, C::PLAYER_MovementSpeed, 0.2F));
    stats->AddModifier(Modifier(S::PASSIVE_IncreaseMovementSpeed, C::PLAYER_MovementSpeed, 0.5F));
    // Replaced, not added up: 4 * 1.5 = 6, where both together would give 4 * 1.7 = 6.8. One
    // removal is then enough to get back to the base.
    EXPECT_FLOAT_EQ(stats->MovementSpeed(), 6.0F);
    stats->RemoveModifier(S::PASSIVE_IncreaseMovementSpeed);
    EXPECT_FLOAT_EQ(stats->MovementSpeed(), 4.0F);
}

TEST_F(PlayerModifiersTest, AModifierThatHasEndedIsDroppedAtOnce) {
    // A duration of zero ends at the moment of adding, so the modifier must not survive even until
    // the next frame.
    stats->AddModifier(Modifier(S::ACTIVE_IncreaseMovementSpeed, C::PLAYER_MovementSpeed, 0.5F, 0.0F));
    EXPECT_FALSE(stats->ContainsModifier(S::ACTIVE_IncreaseMovementSpeed));
    EXPECT_FLOAT_EQ(stats->MovementSpeed(), 4.0F);
}

TEST_F(PlayerModifiersTest, TimedModifiersEndAtTheFirstFrameAtOrAfterTheirEnd) {
    stats->AddModifier(Modifier(S::ACTIVE_IncreaseMovementSpeed, C::PLAYER_MovementSpeed, 0.5F, 5.0F));
    stats->AddModifier(Modifier(S::ABILITY_DASH_IncreaseSpeed, C::PLAYER_MovementSpeed, 0.25F, 8.0F));
    // Both shares count: 4 * (1 + 0.5 + 0.25) = 7. Once the first ends, 4 * 1.25 = 5 is left.
    EXPECT_FLOAT_EQ(stats->MovementSpeed(), 7.0F);

    Frame(4.5);
    EXPECT_TRUE(stats->ContainsModifier(S::ACTIVE_IncreaseMovementSpeed));
    const int before = updates;
    Frame(0.5); // 5 s
    EXPECT_FALSE(stats->ContainsModifier(S::ACTIVE_IncreaseMovementSpeed));
    EXPECT_TRUE(stats->ContainsModifier(S::ABILITY_DASH_IncreaseSpeed));
    EXPECT_FLOAT_EQ(stats->MovementSpeed(), 5.0F);
    // The frame that drops a modifier reports one update.
    EXPECT_EQ(updates, before + 1);

    Frame(2.5);
    EXPECT_TRUE(stats->ContainsModifier(S::ABILITY_DASH_IncreaseSpeed));
    Frame(0.5); // 8 s
    EXPECT_FALSE(stats->ContainsModifier(S::ABILITY_DASH_IncreaseSpeed));
    EXPECT_FLOAT_EQ(stats->MovementSpeed(), 4.0F);
}

TEST_F(PlayerModifiersTest, ContainsModifierUntilDeathOrTheRefreshAfterTheEnd) {
    stats->AddModifier(Modifier(S::PASSIVE_IncreaseMovementSpeed, C::PLAYER_MovementSpeed, 0.2F));
    stats->AddModifier(Modifier(S::ACTIVE_IncreaseMovementSpeed, C::PLAYER_MovementSpeed, 0.2F, 2.0F));
    EXPECT_FALSE(stats->ContainsModifier(S::ABILITY_DASH_IncreaseSpeed));

    // Moves the clock without running a frame. Expiry is acted on by the frame's refresh, not by
    // the query, so the modifier still counts as present here.
    clock.Advance(2.0); // the end has come, but no refresh yet
    EXPECT_TRUE(stats->ContainsModifier(S::ACTIVE_IncreaseMovementSpeed));
    Frame(0.0);
    EXPECT_FALSE(stats->ContainsModifier(S::ACTIVE_IncreaseMovementSpeed));

    Frames(10, 10.0);
    EXPECT_TRUE(stats->ContainsModifier(S::PASSIVE_IncreaseMovementSpeed));
    stats->RemoveModifiers();
    EXPECT_FALSE(stats->ContainsModifier(S::PASSIVE_IncreaseMovementSpeed));
}

TEST_F(PlayerModifiersTest, InvulnerabilityTakesNothingButMarksTheHit) {
    // A share of -1 brings the damage coefficient to 1 - 1 = 0, so 500 damage becomes 0. The hit
    // time is still written, which is how a harmless hit stays noticeable.
    stats->AddModifier(Modifier(S::ACTIVE_SystemInvulnerability, C::PLAYER_ReceivedDamageCoef, -1.0F, 99999.0F));
    Frame(3.0);
    EXPECT_FALSE(stats->SetMortalDamage(500.0F));
    EXPECT_EQ(stats->CurrentHealth(), 250);
    EXPECT_FLOAT_EQ(stats->LastHitTime(), 3.0F);
}

// One hit: the state before it, the raw damage, and the integer health and armour expected
// afterwards. The last field is the result expected from SetMortalDamage, true when the hit kills.
struct HitCase {
    const char* name;
    float health;
    float armour;
    float damage;
    int healthAfter;
    int armourAfter;
    bool lethal;
};

class PlayerModifiersHitTest : public PlayerModifiersTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(PlayerModifiersHitTest, HitsTakeTheirIntegerSteps) {
    const HitCase& hit = GetParam();
    // The base player has a maximum armour of 0; ten makes room for the largest armour among the
    // cases.
    stats->SetBasicStat(C::PLAYER_MaxArmour, 10.0F);
    stats->SetBasicStat(C::PLAYER_CurrentHealths, hit.health);
    stats->SetBasicStat(C::PLAYER_CurrentArmour, hit.armour);
    Frame(1.5);
    EXPECT_EQ(stats->SetMortalDamage(hit.damage), hit.lethal);
    EXPECT_EQ(stats->CurrentHealth(), hit.healthAfter);
    EXPECT_EQ(stats->CurrentArmor(), hit.armourAfter);
    EXPECT_FLOAT_EQ(stats->LastHitTime(), 1.5F);
}

// Damage of 0.5 and of 1.5 both cost one point, and 2.7 costs two. With 3 armour against 4 damage
// only 4 - 3 = 1 reaches health, giving 249. The huge hit is far outside the int range and must
// still end at zero. The last argument names each test after its case, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Hits, PlayerModifiersHitTest,
                         ::testing::Values(
                             // A fraction of a hit point costs a whole one of an integer health.
                             HitCase{"Half", 250.0F, 0.0F, 0.5F, 249, 0, false},
                             HitCase{"OneAndAHalf", 250.0F, 0.0F, 1.5F, 249, 0, false},
                             HitCase{"TwoPointSeven", 250.0F, 0.0F, 2.7F, 248, 0, false},
                             // Covering armour still lets health lose the whole hit; spent armour only the overflow.
                             HitCase{"ArmourCovers", 250.0F, 10.0F, 4.0F, 246, 6, false},
                             HitCase{"ArmourRunsOut", 250.0F, 3.0F, 4.0F, 249, 0, false},
                             HitCase{"Lethal", 3.0F, 0.0F, 5.0F, 0, 0, true},
                             HitCase{"Huge", 250.0F, 3.0F, 1e30F, 0, 0, true}),
                         [](const ::testing::TestParamInfo<HitCase>& param) { return std::string(param.param.name); });

TEST_F(PlayerModifiersTest, TheDefenceUpgradeScalesTheHitUp) {
    stats->AddModifier(Modifier(S::PASSIVE_IncresaseDefens, C::PLAYER_ReceivedDamageCoef, 0.2F));
    stats->SetMortalDamage(10.0F);
    // The share raises the coefficient to 1.2, so 10 damage costs 12 points: 250 - 12 = 238.
    EXPECT_EQ(stats->CurrentHealth(), 238);
}

TEST_F(PlayerModifiersTest, DamageThatIsNotANumberIsIgnored) {
    // The same player goes through all three values, so any loss would also show in the later
    // rounds. An ignored hit leaves the hit time at 0 although the clock has moved on.
    for (float damage : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()}) {
        stats->SetBasicStat(C::PLAYER_MaxArmour, 10.0F);
        stats->SetBasicStat(C::PLAYER_CurrentArmour, 5.0F);
        Frame(1.0);
        EXPECT_FALSE(stats->SetMortalDamage(damage)) << damage;
        EXPECT_EQ(stats->CurrentHealth(), 250) << damage;
        EXPECT_EQ(stats->CurrentArmor(), 5) << damage;
        EXPECT_FLOAT_EQ(stats->LastHitTime(), 0.0F) << damage;
    }
}

TEST_F(PlayerModifiersTest, PointsAreClampedToTheirMaximum) {
    stats->SetBasicStat(C::PLAYER_MaxArmour, 10.0F);
    stats->AddHitPoints(-40);
    EXPECT_EQ(stats->CurrentHealth(), 210);
    stats->AddHitPoints(100);
    // 210 + 100 would be 310, so the maximum of 250 cuts it off.
    EXPECT_EQ(stats->CurrentHealth(), 250);
    stats->AddHitPoints(-1000);
    EXPECT_EQ(stats->CurrentHealth(), 0);
    stats->SetMaxHitPoints();
    EXPECT_EQ(stats->CurrentHealth(), 250);

    stats->AddArmourPoints(4);
    EXPECT_EQ(stats->CurrentArmor(), 4);
    // Adding the largest int to the 4 points already held would overflow a plain int sum; the
    // result must still be the maximum of 10.
    stats->AddArmourPoints(std::numeric_limits<int>::max());
    EXPECT_EQ(stats->CurrentArmor(), 10);
    stats->AddArmourPoints(-20);
    EXPECT_EQ(stats->CurrentArmor(), 0);
    stats->SetMaxArmourPoints();
    EXPECT_EQ(stats->CurrentArmor(), 10);
}

TEST_F(PlayerModifiersTest, ReceivedStatsOverwriteTheActualValues) {
    StatsData record;
    record.SetActualStat(C::PLAYER_CurrentHealths, 120.0F);
    record.SetActualStat(C::PLAYER_MovementSpeed, 6.0F);
    const int before = updates;
    stats->SetUData(record);
    EXPECT_EQ(updates, before + 1);
    EXPECT_EQ(stats->CurrentHealth(), 120);
    EXPECT_FLOAT_EQ(stats->MovementSpeed(), 6.0F);
}

TEST_F(PlayerModifiersTest, ReceivedStatsThatAreNotNumbersAreSkippedOneByOne) {
    StatsData record;
    record.SetActualStat(C::PLAYER_CurrentHealths, std::numeric_limits<float>::quiet_NaN());
    record.SetActualStat(C::PLAYER_MaxHealths, std::numeric_limits<float>::infinity());
    record.SetActualStat(C::PLAYER_MovementSpeed, 6.0F);
    stats->SetUData(record);
    // Reads the stored float itself, because the integer read-out could hide a bad value behind
    // its own conversion.
    EXPECT_FLOAT_EQ(*stats->ActualStats().Find(C::PLAYER_CurrentHealths), 250.0F);
    EXPECT_FLOAT_EQ(*stats->ActualStats().Find(C::PLAYER_MaxHealths), 250.0F);
    EXPECT_FLOAT_EQ(stats->MovementSpeed(), 6.0F);
}

// Converting a float outside the int range is undefined in C++, so the read-outs must clamp first.
// 3e9 is above the largest int, 2147483647, and gives exactly that.
TEST_F(PlayerModifiersTest, IntegerReadOutsSaturate) {
    StatsData record;
    record.SetActualStat(C::PLAYER_CurrentHealths, 1e30F);
    record.SetActualStat(C::PLAYER_MaxHealths, -1e30F);
    record.SetActualStat(C::PLAYER_CurrentArmour, 3e9F);
    stats->SetUData(record);
    EXPECT_EQ(stats->CurrentHealth(), std::numeric_limits<int>::max());
    EXPECT_EQ(stats->MaxHealth(), std::numeric_limits<int>::min());
    EXPECT_EQ(stats->CurrentArmor(), std::numeric_limits<int>::max());
}

// The evolution hands out the table row itself: starting the timer must not touch it.
TEST_F(PlayerModifiersTest, EachPlayerTimesItsOwnCopyOfASharedRow) {
    const auto row = std::make_shared<const StatsModifier>(
        Modifier(S::ACTIVE_IncreaseMovementSpeed, C::PLAYER_MovementSpeed, 0.5F, 5.0F));
    PlayerModifiers* other = Player(true);
    Frame(1.0);
    stats->AddModifier(*row);
    Frame(1.0);
    // The same row is added one second later, at 2 s, so this copy ends at 2 + 5 = 7 s, while the
    // first, added at 1 s, ends at 6 s.
    other->AddModifier(*row);
    EXPECT_FLOAT_EQ(row->endTime, 5.0F);

    Frame(4.0); // 6 s
    EXPECT_FALSE(stats->ContainsModifier(S::ACTIVE_IncreaseMovementSpeed));
    EXPECT_TRUE(other->ContainsModifier(S::ACTIVE_IncreaseMovementSpeed));
    Frame(1.0); // 7 s
    EXPECT_FALSE(other->ContainsModifier(S::ACTIVE_IncreaseMovementSpeed));
}

} // namespace
