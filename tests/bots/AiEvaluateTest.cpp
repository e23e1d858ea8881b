/*
 * Feeds hand-built snapshots of a bot and the players around it to the static AiPlayer::Evaluate
 * and checks the scores and flags that come back, with no scene or clock involved. The tests start
 * from a tuning row, a bot and candidates built by the helpers, then change just the fields their
 * rule depends on. Results arrive by two routes: the returned Indicators hold the totals, flags
 * and target, while the weights vector receives one entry per candidate. The tuning table is
 * shared static state, so it is given null data both before a row is read and after each test.
 */
#include "bots/AiPlayer.h"
#include "core/tables/AiBehaviorDataConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Vector2;
using C = AiPlayer::Candidate;

// Returns the row by value, so a test can change a threshold or a point value without touching the
// table. Passing null first keeps data set by an earlier test out of the lookup.
AiSettings Row(BodyType body) {
    AiBehaviorDataConfig::SetData(nullptr);
    return AiBehaviorDataConfig::GetSettings(body, AiDifficultType{});
}

// A bot at the origin with full health, range 5, power 10, weapon not passing obstacles.
AiPlayer::SelfView Self(BodyType body = BodyType::Training) {
    AiPlayer::SelfView self;
    self.body = body;
    self.health = 500.0F;
    // Equal to health, so no loss of health is seen and takenFire depends on the bullets alone. A
    // test that lowers health has to lower this too, unless it wants the loss noticed.
    self.lastHp = 500.0F;
    self.speed = 5.0F;
    self.range = 5.0F;
    self.power = 10.0F;
    return self;
}

// A strong, fast player at a distance: it earns nothing.
C Player(Vector2 at) {
    // Health 1000 is far above the bot's power of 10, and speed 10 is twice the bot's 5. Target
    // points then come only from standing within range 5 or from what a test changes.
    C c;
    c.position = at;
    c.health = 1000.0F;
    c.speed = 10.0F;
    return c;
}

struct Scene {
    std::string name;
    BodyType body;
    std::vector<C> players;
    // Index into players, or -1 when nobody qualifies.
    int expectedTarget;
    // The sum of the weights of all the players, not the weight of the chosen target.
    float expectedAggression;
};

class AiEvaluateTest : public ::testing::Test {
protected:
    void TearDown() override { AiBehaviorDataConfig::SetData(nullptr); }
    // Output of Evaluate, kept in the fixture so that repeated calls in one test write into a
    // vector that already holds entries.
    std::vector<AiPlayer::TargetSettings> weights;
};

// Two players at distance 3 and weight 1 each leave index 0 as the target, because an equal weight
// does not replace an earlier one, while the aggression total still counts both and gives 2.
TEST_F(AiEvaluateTest, TheTargetIsTheFirstStrictlyBestPositiveWeight) {
    C inRange = Player({3, 0});
    C weakFar = Player({7, 0});
    // At distance 7 this player is outside range 5, yet its low health earns 2, more than the 1 a
    // healthy player gets for being in range.
    weakFar.health = 100.0F;
    C smoked = Player({3, 0});
    smoked.behindSmoke = true;
    // The walled and the invisible player are near and almost dead, so they would score high if
    // the wall or the invisibility did not cancel their points.
    C walled = Player({2, 0});
    walled.health = 5.0F;
    walled.behindObstacle = true;
    C invisible = Player({1, 0});
    invisible.health = 5.0F;
    invisible.invisible = true;
    const std::vector<Scene> scenes = {
        {"equal weights: the first in scan order", BodyType::Armored, {inRange, Player({0, 3})}, 0, 2.0F},
        {"a later strictly better player wins",
         BodyType::Armored,
         {inRange, weakFar,
          [] {
              // Range gives 1 and health 5 adds 2, so this player weighs 3 against the 1 and 2
              // before it. It wins although it is scanned last.
              C c = Player({0, 4});
              c.health = 5.0F;
              return c;
          }()},
         2,
         1.0F + 2.0F + 3.0F},
        {"weight 0 is never a target", BodyType::Armored, {Player({7, 0}), Player({0, 7})}, -1, 0.0F},
        {"smoke takes points off", BodyType::Armored, {smoked}, -1, 0.0F},
        {"behind a wall a non-passing weapon gives 0", BodyType::Armored, {walled}, -1, 0.0F},
        {"an invisible player weighs 0", BodyType::Armored, {invisible}, -1, 0.0F},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        const AiPlayer::Indicators out = AiPlayer::Evaluate(Row(scene.body), Self(scene.body), scene.players, weights);
        EXPECT_EQ(out.targetIndex, scene.expectedTarget);
        EXPECT_EQ(out.hasTarget, scene.expectedTarget >= 0);
        EXPECT_FLOAT_EQ(out.aggressionTotalPoints, scene.expectedAggression);
        // The scenes go from three players down to one, so the size check also shows that entries
        // from a larger scene do not linger.
        ASSERT_EQ(weights.size(), scene.players.size());
    }
}

// The weapon reaches through the wall, so the wall costs a point instead of cancelling the weight.
// A healthy player ends at 1 - 1 = 0, which is not positive and so gives no target.
TEST_F(AiEvaluateTest, APassingWeaponOnlyLosesTheOutOfSightPoints) {
    C walled = Player({3, 0});
    walled.behindObstacle = true;
    AiPlayer::SelfView self = Self(BodyType::Training);
    self.passObstacles = true;
    const std::vector<C> players{walled};
    const AiPlayer::Indicators out = AiPlayer::Evaluate(Row(BodyType::Training), self, players, weights);
    // In range (1) minus out of sight (1).
    EXPECT_FLOAT_EQ(weights[0].Weight, 0.0F);
    EXPECT_FALSE(out.hasTarget);
    walled.health = 5.0F;
    // The first vector holds its own copy of the player, so the lowered health needs a new one.
    const std::vector<C> weak{walled};
    AiPlayer::Evaluate(Row(BodyType::Training), self, weak, weights);
    // Being in range gives 1, health 5 adds 3 under the Training row and the wall takes 1, leaving
    // 3.
    EXPECT_FLOAT_EQ(weights[0].Weight, 1.0F + 1.0F + 2.0F - 1.0F);
}

TEST_F(AiEvaluateTest, AnInvisiblePlayerStillCountsForTheRetreatVectorButNotForTheReaperKills) {
    C invisible = Player({1, 1});
    invisible.health = 1.0F;
    invisible.invisible = true;
    AiPlayer::SelfView self = Self(BodyType::Reaper);
    self.hasAbility = true;
    self.abilityReady = true;
    // Power 100 against 1 health, well inside range 5, would count as a kill for a visible player,
    // so the zero ability points below come from the invisibility.
    self.abilityPower = 100.0F;
    self.abilityRange = 5.0F;
    const std::vector<C> players{invisible};
    const AiPlayer::Indicators out = AiPlayer::Evaluate(Row(BodyType::Reaper), self, players, weights);
    // The bot stands at the origin, so the expected vector is simply the player's position.
    EXPECT_EQ(out.retreatDirection, Vector2(1, 1));
    EXPECT_TRUE(out.keepDistance);
    EXPECT_FLOAT_EQ(out.abilityTotalPoints, 0.0F);
}

TEST_F(AiEvaluateTest, SmokeMarksThePlayerPoorlyVisibleAndOnlyAnInfectedBotKeepsItsPoints) {
    C smoked = Player({3, 0});
    smoked.behindSmoke = true;
    const std::vector<C> players{smoked};
    for (BodyType body : {BodyType::Infected, BodyType::Armored}) {
        AiSettings row = Row(body);
        // Changes this copy of the row only; the next body reads a fresh one.
        row.PointsForStandingInSmoke = 2.0F;
        AiPlayer::Evaluate(row, Self(body), players, weights);
        EXPECT_TRUE(weights[0].IsPoorlyVisible);
        EXPECT_FLOAT_EQ(weights[0].Weight, body == BodyType::Infected ? 2.0F : 0.0F);
    }
}

TEST_F(AiEvaluateTest, EachBodyHasItsAbilityRule) {
    struct Case {
        std::string name;
        BodyType body;
        bool suicideNear;
        float targetHealth;
        float selfHealth;
        float expectedAbility;
    };
    // A 60-health player survives a power of 100, so distance must weaken the splash. A linear
    // fall over range 4 would leave 50 at 2 units, with the 40 and 60 cases on either side.
    const std::vector<Case> cases = {
        {"Armored: a self-destruct close", BodyType::Armored, true, 1000.0F, 500.0F, 2.0F},
        {"Stalker: a self-destruct close", BodyType::Stalker, true, 1000.0F, 500.0F, 2.0F},
        {"Armored: nothing close", BodyType::Armored, false, 1000.0F, 500.0F, 0.0F},
        {"Turbo: no rule for the self-destruct", BodyType::Turbo, true, 1000.0F, 500.0F, 0.0F},
        {"Training: no rule", BodyType::Training, true, 1.0F, 500.0F, 0.0F},
        // The Reaper's splash: power 100 over range 4 kills a 40-health player 2 units away.
        {"Reaper: one kill", BodyType::Reaper, false, 40.0F, 500.0F, 2.0F},
        {"Reaper: out of the splash's power", BodyType::Reaper, false, 60.0F, 500.0F, 0.0F},
        {"Reaper: critical health is added once", BodyType::Reaper, false, 40.0F, 100.0F, 3.0F + 2.0F},
        {"Armored: critical health gives ability points", BodyType::Armored, false, 1000.0F, 100.0F, 3.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiPlayer::SelfView self = Self(c.body);
        self.health = c.selfHealth;
        self.lastHp = c.selfHealth;
        self.hasAbility = true;
        self.abilityReady = true;
        self.abilityPower = 100.0F;
        self.abilityRange = 4.0F;
        self.suicideBulletNear = c.suicideNear;
        // A self-destruct projectile is also a projectile, so the count is kept in step with the
        // flag.
        self.bullets = c.suicideNear ? 1 : 0;
        C target = Player({2, 0});
        target.health = c.targetHealth;
        const std::vector<C> players{target};
        const AiPlayer::Indicators out = AiPlayer::Evaluate(Row(c.body), self, players, weights);
        EXPECT_FLOAT_EQ(out.abilityTotalPoints, c.expectedAbility);
        // The ability needs at least 3 points. One kill or one close self-destruct gives 2 and is
        // not enough alone, while critical health gives 3 and is.
        EXPECT_EQ(out.ableToAbility, c.expectedAbility >= 3.0F);
    }
}

TEST_F(AiEvaluateTest, TheTurboRuleReadsTheTargetsHealthAgainstItsThreshold) {
    AiSettings row = Row(BodyType::Turbo);
    // The comparison is strict: 49 is under the threshold and earns 2 points, 50 is not and earns
    // none.
    row.CriticalEnemyHPLevel = 50;
    AiPlayer::SelfView self = Self(BodyType::Turbo);
    self.hasAbility = true;
    self.abilityReady = true;
    for (const auto& [health, points] : std::vector<std::pair<float, float>>{{49.0F, 2.0F}, {50.0F, 0.0F}}) {
        C target = Player({2, 0});
        target.health = health;
        const std::vector<C> players{target};
        EXPECT_FLOAT_EQ(AiPlayer::Evaluate(row, self, players, weights).abilityTotalPoints, points) << health;
    }
}

TEST_F(AiEvaluateTest, StressWeighsCriticalHealthCrossfireTheAbilityAndInvisibility) {
    struct Case {
        std::string name;
        float health;
        int bullets;
        bool crossfire;
        bool hasAbility;
        bool ready;
        bool invisible;
        bool withTarget;
        float expectedStress;
    };
    // Stalker: critical 3, crossfire 6, not ready 3, immortality 5.
    const std::vector<Case> cases = {
        {"calm", 500.0F, 0, false, true, true, false, true, 0.0F},
        {"critical health", 150.0F, 0, false, true, true, false, true, 3.0F},
        {"health at the threshold is not critical", 151.0F, 0, false, true, true, false, true, 0.0F},
        {"crossfire of two shape kinds", 500.0F, 2, true, true, true, false, true, 6.0F},
        {"one projectile is no crossfire", 500.0F, 1, true, true, true, false, true, 0.0F},
        {"ability not ready with a target", 500.0F, 0, false, true, false, false, true, 3.0F},
        {"no ability counts as not ready", 500.0F, 0, false, false, false, false, true, 3.0F},
        {"not ready without a target", 500.0F, 0, false, true, false, false, false, 0.0F},
        {"invisible self", 500.0F, 0, false, true, true, true, true, -5.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiPlayer::SelfView self = Self(BodyType::Stalker);
        self.health = c.health;
        self.lastHp = c.health;
        self.bullets = c.bullets;
        self.crossfire = c.crossfire;
        self.hasAbility = c.hasAbility;
        self.abilityReady = c.ready;
        self.invisible = c.invisible;
        std::vector<C> players;
        if (c.withTarget) {
            players.push_back(Player({3, 0}));
        }
        const AiPlayer::Indicators out = AiPlayer::Evaluate(Row(BodyType::Stalker), self, players, weights);
        EXPECT_FLOAT_EQ(out.stressTotalPoints, c.expectedStress);
        // Checked against the two returned totals, so it holds for every row; equal totals do not
        // cause a retreat.
        EXPECT_EQ(out.retreat, out.stressTotalPoints > out.aggressionTotalPoints);
        EXPECT_EQ(out.takenFire, c.bullets >= 1);
    }
}

TEST_F(AiEvaluateTest, TheFlagsFollowRangeReadinessAndLostHealth) {
    AiPlayer::SelfView self = Self(BodyType::Armored);
    self.hasAbility = true;
    self.abilityReady = false;
    self.health = 100.0F; // critical: 3 ability points, but the ability is not ready
    // A drop from 120 to 100 sets takenFire even though no bullets are near.
    self.lastHp = 120.0F;
    const std::vector<C> far{Player({7, 0})};
    C close = Player({3, 0});
    close.health = 5.0F;
    const std::vector<C> near{close};
    // The only player is at distance 7, beyond range 5 and worth nothing, so there is no target to
    // shoot at.
    AiPlayer::Indicators out = AiPlayer::Evaluate(Row(BodyType::Armored), self, far, weights);
    EXPECT_FALSE(out.hasTarget);
    EXPECT_FALSE(out.ableToShoot);
    EXPECT_FALSE(out.ableToAbility);
    EXPECT_TRUE(out.takenFire);
    out = AiPlayer::Evaluate(Row(BodyType::Armored), self, near, weights);
    EXPECT_TRUE(out.ableToShoot);
    EXPECT_FALSE(out.keepDistance);
    EXPECT_EQ(out.currentTargetSettings.Position, Vector2(3, 0));
    EXPECT_FLOAT_EQ(out.currentTargetSettings.CurrentHealth, 5.0F);
    // Only readiness changes from the previous call, which shows that the 3 points were already
    // enough and the unready ability alone held the flag down.
    self.abilityReady = true;
    EXPECT_TRUE(AiPlayer::Evaluate(Row(BodyType::Armored), self, near, weights).ableToAbility);
}

} // namespace
