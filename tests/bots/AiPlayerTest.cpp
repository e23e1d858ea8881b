/*
 * Drives bot players through sensing, aiming, firing, movement states and path requests, in small
 * scenes built per test. Flags is the state that joins the steps: CheckIndicators writes it from
 * what the bot sees, and MakeDecision and ProcessMoveState act on it, so many tests fill it by
 * hand and then call a single step. FindPath asks for a search; where the scene has a graph, the
 * answer comes in while later frames run. RefreshNavigationLeader takes a path, or null for none,
 * and FollowPath steers along it. Tests that wait for a real search pump frames against a
 * wall-clock deadline.
 */
#include "battle/BattleLayers.h"
#include "battle/view/BugBodySkin.h"
#include "bots/navigation/NavigationLeader.h"
#include "bots/navigation/NavigationSystem.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"

#include "tests/bots/BotSceneFixture.h"
#include "tests/bots/navigation/GraphFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

namespace {

using engine::Vector2;
using MoveState = AiPlayer::MoveState;

// Holds no state of its own: what the helpers make goes into the current scene, and the returned
// pointers serve to move or query it during the test.
class AiPlayerTest : public BotSceneFixture {
protected:
    // A wall of the obstacle layer centred at `at`.
    engine::SceneObject* Wall(Vector2 at) {
        engine::SceneObject* wall = engine::Scene::Current().CreateObject("Wall");
        wall->SetLayer(BattleLayers::Obstacles);
        wall->GetTransform().SetPosition({at.x, at.y, 0.0F});
        // Thin along x and tall along y, so it cuts a sight line that runs along the x axis while
        // staying clear of bots standing at x = 0 and x = 3.
        wall->AddComponent<engine::BoxCollider2D>()->SetSize({0.4F, 4.0F});
        return wall;
    }

    // A graph of three points on a line, joined both ways.
    NavigationSystem* Graph() {
        engine::SceneObject* map = engine::Scene::Current().CreateObject("Map");
        auto* navigation = map->AddComponent<NavigationSystem>();
        // A and C are not joined to each other, so a path from one end to the other has to pass
        // through B.
        navigation->NavigationPoints =
            MakePoints({{"A", {0, 0}, {"B"}}, {"B", {4, 0}, {"A", "C"}}, {"C", {8, 0}, {"B"}}});
        return navigation;
    }

    // Runs checks until one has run (the accumulator passes the interval).
    void Check(AiPlayer& bot) {
        // By the interval test below, a check runs on one call in four at this frame length. Five
        // calls therefore hold at least one check whatever time had already gathered, and two when
        // the first call is already due.
        for (int i = 0; i < 5; ++i) {
            Frame(0.05);
            bot.CheckIndicators();
        }
    }
};

TEST_F(AiPlayerTest, TheCheckRunsOnTheFirstFrameAfterMoreThanTheIntervalHasGathered) {
    AiPlayer* bot = LiveBot(2, BodyType::Training, {0, 0});
    ASSERT_NE(bot, nullptr);
    // 0.05 s frames: 0.05, 0.10 and 0.15 gather, the fourth call checks and starts again at 0.
    Frame(0.05);
    std::vector<int> at;
    for (int call = 1; call <= 8; ++call) {
        Frame(0.05);
        // The flag serves as a marker. The test creates no second bot, so a check that really runs
        // finds no target and clears it, while a call that is not due leaves it set. It has to be
        // planted again before each call.
        bot->Flags().hasTarget = true;
        bot->CheckIndicators();
        if (!bot->Flags().hasTarget) {
            at.push_back(call);
        }
    }
    // The second check comes a full four calls after the first because the gathered time restarts
    // at 0; a remainder carried over could bring it forward.
    EXPECT_EQ(at, (std::vector<int>{4, 8}));
}

TEST_F(AiPlayerTest, TheSightRaysEndAtTheTarget) {
    // Training's weapon does not pass obstacles: a wall between gives weight 0.
    AiPlayer* bot = LiveBot(2, BodyType::Training, {0, 0});
    AiPlayer* target = LiveBot(3, BodyType::Training, {3, 0});
    ASSERT_NE(bot, nullptr);
    ASSERT_NE(target, nullptr);
    // The wall stands at x = 4.5 and the target at x = 3, so a ray that ran on past the target
    // would meet the wall and wrongly count it as cover.
    engine::SceneObject* wall = Wall({4.5F, 0.0F});
    Frame(0.05);
    Check(*bot);
    EXPECT_TRUE(bot->Flags().hasTarget) << "a wall behind the target hides nothing";
    EXPECT_NE(bot->CurrentTarget(), nullptr);
    // The same wall moves to the midpoint between the bots. Nothing else changes, so the different
    // result comes from the wall's place along the ray alone.
    wall->GetTransform().SetPosition({1.5F, 0.0F, 0.0F});
    Frame(0.05);
    Check(*bot);
    EXPECT_FALSE(bot->Flags().hasTarget) << "a wall between hides the target";
    // The target chosen by the earlier check must be let go as well; clearing just the flag would
    // leave a stale pointer behind.
    EXPECT_EQ(bot->CurrentTarget(), nullptr);
}

TEST_F(AiPlayerTest, ABotSeesNoTargetInItsOwnColliders) {
    AiPlayer* bot = LiveBot(2, BodyType::Training, {0, 0});
    ASSERT_NE(bot, nullptr);
    Frame(0.05);
    Check(*bot);
    // This is the one bot the test creates, so a set flag would mean it had picked itself. At
    // distance zero it would also be as close as a target can be, which is why keepDistance is
    // looked at too.
    EXPECT_FALSE(bot->Flags().hasTarget);
    EXPECT_FALSE(bot->Flags().keepDistance);
}

TEST_F(AiPlayerTest, AnAbilityPressedDuringItsCooldownIsReadyAgainOnceItsProgressIsFull) {
    // Armored with critical health wants its ability (3 points); the ability is still flagged busy
    // from a press during the cooldown.
    AiPlayer* bot = LiveBot(2, BodyType::Armored, {0, 0});
    AiPlayer* target = LiveBot(3, BodyType::Training, {3, 0});
    ASSERT_NE(bot, nullptr);
    ASSERT_NE(target, nullptr);
    BotTestArmory* ability = ArmoryOf(*bot, 1);
    ASSERT_NE(ability, nullptr);
    // The busy flag stays set for the whole test. Both checks run under it, so the two different
    // answers show that readiness follows the progress and not this flag.
    ability->SetBusy(true);
    bot->CharacterModifiers()->SetCurrentHealth(100);
    Frame(0.05);
    Check(*bot);
    EXPECT_TRUE(bot->Flags().hasTarget);
    EXPECT_TRUE(bot->Flags().ableToAbility);
    // Health and target stay as they were; half progress alone turns the ability off.
    ability->progress = 0.5F;
    Check(*bot);
    EXPECT_FALSE(bot->Flags().ableToAbility);
}

TEST_F(AiPlayerTest, AtEachReAimOnAPoorlyVisibleTargetTheErrorIsPositiveAboutHalfTheTime) {
    AiPlayer* bot = LiveBot(2, BodyType::Training, {0, 0});
    ASSERT_NE(bot, nullptr);
    // The bot must not wander during thousands of decisions, or the direction to the target would
    // change from draw to draw.
    bot->NoMove = true;
    // A fixed seed gives the same draws on each run, so the share measured below cannot pass one
    // time and fail another.
    engine::Random::Seed(7);
    for (const bool poorlyVisible : {true, false}) {
        int positive = 0;
        // For a share near one half, 2000 draws have a standard deviation of about 0.011 (the root
        // of 0.25 / 2000). The tolerance of 0.04 is more than three times that, yet still tells
        // one half from a clearly one-sided draw.
        const int draws = 2000;
        for (int i = 0; i < draws; ++i) {
            // A whole second passes between decisions so that the bot is due to aim anew;
            // otherwise one error would be counted several times.
            clock.Advance(1.0);
            bot->Flags().hasTarget = true;
            bot->Flags().currentTargetSettings = {3.0F, poorlyVisible, 100.0F, {3, 0}};
            bot->MakeDecision();
            const float error = bot->AimingAngleError();
            // Equal to its own floor means a whole number. With the half-open range checked next,
            // the possible errors are the 200 values from -100 to 99.
            EXPECT_EQ(error, std::floor(error));
            EXPECT_GE(error, -100.0F);
            EXPECT_LT(error, 100.0F);
            // Zero does not count as positive. Of the 200 possible values just 1 to 99 add here,
            // which is where the 99 / 200 below comes from.
            positive += error > 0.0F ? 1 : 0;
            const float speed = bot->CurrentRotationSpeed();
            // The comparison is exact, so the bot has to hand on a listed speed unchanged. A speed
            // computed on the way, such as 3.0F minus 0.1F, could differ in the last bit and fail.
            EXPECT_TRUE(speed == 3.0F || speed == 2.9F || speed == 2.8F || speed == 2.7F) << speed;
        }
        if (poorlyVisible) {
            // 99 of 200 draws are positive.
            EXPECT_NEAR(static_cast<double>(positive) / draws, 99.0 / 200.0, 0.04);
        } else {
            // With a clear view the error may be zero or negative, as the range checks allow, but
            // not positive in a single draw.
            EXPECT_EQ(positive, 0);
        }
    }
}

TEST_F(AiPlayerTest, ASemiWeaponIsReleasedOnlyWhenReadyAndAimedWithinTheAngle) {
    struct Case {
        float offsetDegrees;
        float progress;
        bool released;
    };
    // 4 degrees passes and 6 does not, so the limit lies between them, and 40 is far outside. The
    // last row is aimed perfectly but stops just short of full progress, which separates readiness
    // from aim.
    const std::vector<Case> cases = {
        {0.0F, 1.0F, true}, {4.0F, 1.0F, true}, {6.0F, 1.0F, false}, {40.0F, 1.0F, false}, {0.0F, 0.99F, false},
    };
    AiPlayer* bot = LiveBot(2, BodyType::Training, {0, 0});
    ASSERT_NE(bot, nullptr);
    bot->NoMove = true;
    BotTestArmory* weapon = ArmoryOf(*bot, 0);
    ASSERT_NE(weapon, nullptr);
    weapon->fireType = ArmoryFireType::Semi;
    BugBodySkin* skin = bot->BodySkin();
    ASSERT_NE(skin, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offsetDegrees);
        weapon->progress = c.progress;
        // One bot and one weapon serve all rows, so the log is emptied to make the counts below
        // belong to the current row.
        weapon->calls.clear();
        // The target straight up; the weapon turned off it by the offset. Tiny frames keep the turn
        // toward the target negligible.
        skin->SetWeaponRotation(engine::Quaternion::AngleZ(c.offsetDegrees));
        Frame(0.0001);
        bot->Flags().hasTarget = true;
        bot->Flags().currentTargetSettings = {3.0F, false, 100.0F, {0, 3}};
        bot->MakeDecision();
        // The trigger is pressed in each row, ready or not. What the row decides is whether the
        // shot follows within the same decision.
        EXPECT_EQ(weapon->Count("on"), 1);
        EXPECT_EQ(weapon->Count("semi"), c.released ? 1 : 0);
        // After a shot the fire is off again; without one the weapon stays held, waiting for
        // progress or aim.
        EXPECT_EQ(bot->IsFireActive(), !c.released);
    }
}

TEST_F(AiPlayerTest, WithoutATargetOrWithNoAttackTheWeaponIsReleasedAndTheAbilityStillUsed) {
    AiPlayer* bot = LiveBot(2, BodyType::Armored, {0, 0});
    ASSERT_NE(bot, nullptr);
    bot->NoMove = true;
    BotTestArmory* weapon = ArmoryOf(*bot, 0);
    BotTestArmory* ability = ArmoryOf(*bot, 1);
    ASSERT_NE(weapon, nullptr);
    ASSERT_NE(ability, nullptr);
    bot->Flags().hasTarget = true;
    bot->Flags().ableToAbility = true;
    bot->Flags().currentTargetSettings = {3.0F, false, 100.0F, {0, 3}};
    bot->MakeDecision();
    EXPECT_TRUE(bot->IsFireActive());
    bot->NoAttack = true;
    // Just the weapon's log is emptied. The ability's log runs on, so its counts of 2 below cover
    // the decision before NoAttack and the one after it.
    weapon->calls.clear();
    bot->MakeDecision();
    EXPECT_FALSE(bot->IsFireActive());
    EXPECT_EQ(weapon->Count("off"), 1);
    // Each decision presses and releases the ability once, and NoAttack does not hold that back.
    EXPECT_EQ(ability->Count("on"), 2);
    EXPECT_EQ(ability->Count("off"), 2);
    // The fire is already off by now, so a further decision must not send a second release: the
    // count stays at 1.
    bot->MakeDecision();
    EXPECT_EQ(weapon->Count("off"), 1);
}

// Bot and target share the point (1, 1), so the aim vector is zero and has no angle. The weapon
// must keep its 30 degrees and not swing to whatever angle a zero vector would compute to.
TEST_F(AiPlayerTest, AnAimOfZeroLengthTurnsNothing) {
    AiPlayer* bot = LiveBot(2, BodyType::Training, {1, 1});
    ASSERT_NE(bot, nullptr);
    bot->NoMove = true;
    BugBodySkin* skin = bot->BodySkin();
    skin->SetWeaponRotation(engine::Quaternion::AngleZ(30.0F));
    bot->Flags().hasTarget = true;
    bot->Flags().currentTargetSettings = {3.0F, false, 100.0F, {1, 1}};
    // A tenth of a second is long enough for an unwanted turn to show, unlike the tiny frames of
    // the semi weapon test.
    Frame(0.1);
    bot->MakeDecision();
    // The tolerance covers the rounding of the angle's trip through a quaternion and back.
    EXPECT_NEAR(skin->weapon->ZAngle(), 30.0F, 1e-3F);
}

TEST_F(AiPlayerTest, TheMovementStatesFollowTheirTable) {
    // The inputs a row may vary, in the order the braces below fill them. What the bot keeps
    // beyond these is reset or derived in the loop.
    struct Flags {
        bool retreat, hasTarget, ableToShoot, keepDistance, takenFire, isMovePath;
    };
    struct Case {
        const char* name;
        MoveState from;
        Flags flags;
        MoveState to;
        bool pathRequested;
    };
    // The presets are built around inRange, which has a target and can shoot. One flag sets each
    // of the next apart from it: far lacks ableToShoot, close adds keepDistance, shot adds
    // takenFire and stressed adds retreat.
    const Flags none{false, false, false, false, false, false};
    const Flags far{false, true, false, false, false, false};
    const Flags inRange{false, true, true, false, false, false};
    const Flags close{false, true, true, true, false, false};
    const Flags shot{false, true, true, false, true, false};
    const Flags stressed{true, true, true, false, false, false};
    // A row describes one call of ProcessMoveState. Reaching a state does not imply its request is
    // made in that call: Stay without a target turns to Hunting and asks nothing yet, while
    // KeepingDistance without a target turns to Hunting and asks at once.
    const std::vector<Case> cases = {
        {"hunting without a target asks for a random point", MoveState::Hunting, none, MoveState::Hunting, true},
        {"hunting on a path asks nothing",
         MoveState::Hunting,
         {false, false, false, false, false, true},
         MoveState::Hunting,
         false},
        {"hunting sees a far target", MoveState::Hunting, far, MoveState::Following, false},
        {"hunting engages: stay", MoveState::Hunting, inRange, MoveState::Stay, false},
        {"hunting engages: keep distance", MoveState::Hunting, close, MoveState::KeepingDistance, false},
        {"hunting engages: strafe", MoveState::Hunting, shot, MoveState::Strafe, false},
        {"stress makes any state retreat", MoveState::Stay, stressed, MoveState::Retreating, true},
        {"stay loses its target", MoveState::Stay, none, MoveState::Hunting, false},
        {"stay: the target leaves the range", MoveState::Stay, far, MoveState::Following, false},
        {"stay under fire strafes", MoveState::Stay, shot, MoveState::Strafe, false},
        {"stay holds", MoveState::Stay, inRange, MoveState::Stay, false},
        {"following reaches the range", MoveState::Following, inRange, MoveState::Stay, false},
        {"following loses the target", MoveState::Following, none, MoveState::Hunting, false},
        {"strafe asks for a side step and stays under fire", MoveState::Strafe, shot, MoveState::Strafe, true},
        {"strafe without fire stays", MoveState::Strafe, inRange, MoveState::Stay, true},
        {"keeping distance asks for a point away", MoveState::KeepingDistance, close, MoveState::KeepingDistance, true},
        {"keeping distance no longer needed: stay", MoveState::KeepingDistance, inRange, MoveState::Stay, false},
        {"keeping distance without a target hunts and asks", MoveState::KeepingDistance, none, MoveState::Hunting,
         true},
        {"retreating while running holds", MoveState::Retreating, stressed, MoveState::Retreating, false},
        {"retreating out of range and calm follows", MoveState::Retreating, far, MoveState::Following, false},
    };
    // Without a graph a hunting bot asks for no point, and the rows that expect a request would
    // fail.
    Graph();
    AiPlayer* bot = LiveBot(2, BodyType::Training, {0, 0});
    ASSERT_NE(bot, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Going through None makes entering the row's state a real change, even when the previous
        // row ended in that same state.
        bot->SwitchMoveState(MoveState::None);
        bot->SwitchMoveState(c.from);
        AiPlayer::Indicators& f = bot->Flags();
        // Clears the indicators that the rows do not name, so nothing carries over from the
        // previous row.
        f = {};
        f.retreat = c.flags.retreat;
        f.hasTarget = c.flags.hasTarget;
        f.ableToShoot = c.flags.ableToShoot;
        f.keepDistance = c.flags.keepDistance;
        // Keeping distance asks for a point away from the target and needs a direction for it; the
        // other rows get a zero vector.
        f.retreatDirection = c.flags.keepDistance ? Vector2(1, 0) : Vector2();
        f.takenFire = c.flags.takenFire;
        f.currentTargetSettings.Position = {3, 0};
        // The path flag: an answered request (none) leaves it clear; set it by a request in flight.
        while (bot->PathsInFlight() > 0) {
            // A search left over from the previous row must be answered first, or its late answer
            // could change the path flag in the middle of this row.
            Frame(0.01);
        }
        // Handing in no path drops the one that an earlier row's search may have brought, so the
        // row begins without a path.
        bot->RefreshNavigationLeader(nullptr);
        if (c.flags.isMovePath) {
            bot->FindPath({8, 0}, {1, 0});
        }
        // Read after the request just above, so that one is not mistaken for a request made by the
        // state.
        const int before = bot->PathRequests();
        bot->ProcessMoveState();
        EXPECT_EQ(bot->GetMoveState(), c.to);
        EXPECT_EQ(bot->PathRequests() > before, c.pathRequested);
    }
}

TEST_F(AiPlayerTest, ASearchWithoutAPathStopsTheLeaderAndReleasesTheBot) {
    NavigationSystem* navigation = Graph();
    AiPlayer* bot = LiveBot(2, BodyType::Training, {0, 0});
    ASSERT_NE(bot, nullptr);
    PooledNavigationPath path = navigation->Pool().Get();
    const std::vector<Vector2> points{{4, 0}, {8, 0}};
    path->SetPath(points);
    // The path moves to the bot here. From now on its leader holds it, until it is replaced or
    // dropped and goes back to the pool.
    bot->RefreshNavigationLeader(std::move(path));
    NavigationLeader* leader = bot->Leader();
    ASSERT_NE(leader, nullptr);
    bot->FollowPath({4, 0});
    EXPECT_EQ(bot->BodyState(), BattlePlayerBodyState::Move);
    // Taken while the leader still holds its path, so the one extra free path expected below is
    // the one it gives back.
    const std::size_t freeBefore = navigation->Pool().FreeCount();
    bot->FindPath({8, 0}, {1, 0});
    ASSERT_TRUE(bot->IsMovePath());
    bot->RefreshNavigationLeader(nullptr);
    // The leader object outlives the path: it is switched off and emptied but can still be
    // queried.
    EXPECT_FALSE(leader->IsActive());
    EXPECT_EQ(leader->Path(), nullptr);
    EXPECT_EQ(navigation->Pool().FreeCount(), freeBefore + 1);
    // The request made above is still in flight; once answered, the flag follows the answer.
    EXPECT_EQ(bot->BodyState(), BattlePlayerBodyState::Idle);
    // The bot was walking when the path was dropped, so its velocity has to be cleared too, or it
    // would glide on while idle.
    EXPECT_EQ(bot->Velocity(), Vector2());
}

// Hunting asks for nothing while the path flag is set, so a flag left standing after a failed
// search would keep the bot from asking again.
TEST_F(AiPlayerTest, ANoneResultClearsThePathFlagSoHuntingAsksAgain) {
    AiPlayer* bot = LiveBot(2, BodyType::Training, {0, 0});
    ASSERT_NE(bot, nullptr);
    bot->FindPath({8, 0}, {1, 0});
    // No map in the scene: the answer is none at once.
    EXPECT_EQ(bot->PathsInFlight(), 0);
    EXPECT_FALSE(bot->IsMovePath());
    EXPECT_EQ(bot->Leader(), nullptr);
}

TEST_F(AiPlayerTest, WithoutAGraphAHuntingBotAsksForNoPointAndStillFires) {
    AiPlayer* bot = LiveBot(2, BodyType::Training, {0, 0});
    ASSERT_NE(bot, nullptr);
    BotTestArmory* weapon = ArmoryOf(*bot, 0);
    ASSERT_EQ(bot->GetMoveState(), MoveState::Hunting);
    // The first decision has no target, which with a graph would lead to a request for a random
    // point. Here it must make none, and the missing graph must not stop the next decision from
    // firing.
    bot->MakeDecision();
    EXPECT_EQ(bot->PathRequests(), 0);
    bot->Flags().hasTarget = true;
    bot->Flags().currentTargetSettings = {3.0F, false, 100.0F, {0, 3}};
    bot->MakeDecision();
    EXPECT_EQ(weapon->Count("on"), 1);
    EXPECT_EQ(weapon->Count("auto"), 1);
}

TEST_F(AiPlayerTest, AParalysedBotIsNotSteeredByItsLeader) {
    NavigationSystem* navigation = Graph();
    AiPlayer* bot = LiveBot(2, BodyType::Training, {0, 0});
    ASSERT_NE(bot, nullptr);
    PooledNavigationPath path = navigation->Pool().Get();
    const std::vector<Vector2> points{{4, 0}, {8, 0}};
    path->SetPath(points);
    bot->RefreshNavigationLeader(std::move(path));
    bot->FollowPath({2, 0});
    ASSERT_EQ(bot->BodyState(), BattlePlayerBodyState::Move);
    // Set while the bot is already moving, so the flag has to stop a walk in progress and not
    // merely prevent a new one.
    bot->NoMove = true;
    bot->FollowPath({2, 0});
    EXPECT_EQ(bot->BodyState(), BattlePlayerBodyState::Idle);
    EXPECT_EQ(bot->Velocity(), Vector2());
    // The leader still has its path during these frames; it must not push the bot off again.
    Frames(5, 0.05);
    EXPECT_EQ(bot->Velocity(), Vector2());
}

TEST_F(AiPlayerTest, ARequestInFlightCountsAsBeingOnAPath) {
    NavigationSystem* navigation = Graph();
    AiPlayer* bot = LiveBot(2, BodyType::Training, {0, 0});
    ASSERT_NE(bot, nullptr);
    PooledNavigationPath path = navigation->Pool().Get();
    const std::vector<Vector2> points{{0, 0}};
    path->SetPath(points);
    bot->RefreshNavigationLeader(std::move(path));
    // Marks the path as finished by hand, so the next FollowPath reports the end and clears the
    // path flag.
    bot->Leader()->SetPathEnd(true);
    bot->FollowPath({0, 0});
    ASSERT_FALSE(bot->IsMovePath());
    const int before = bot->PathRequests();
    // The ended leader reports every frame while the new search runs: Hunting asks once.
    for (int frame = 0; frame < 4; ++frame) {
        // The first pass asks for a new path, and the old leader then reports its end again. If
        // that report cleared the flag, each of the four passes would ask and the count would rise
        // by 4.
        bot->ProcessMoveState();
        bot->FollowPath({0, 0});
    }
    EXPECT_EQ(bot->PathRequests(), before + 1);
}

TEST_F(AiPlayerTest, ALateResultForARemovedBotIsDropped) {
    NavigationSystem* navigation = Graph();
    AiPlayer* bot = LiveBot(2, BodyType::Training, {0, 0});
    ASSERT_NE(bot, nullptr);
    for (int i = 0; i < 8; ++i) {
        // Several searches are queued so that some are likely to be still running when the bot is
        // removed.
        bot->FindPath({8, 0}, {1, 0});
    }
    Players().UnregisterBattlePlayer(bot->Id());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Answers arrive from other threads, so the wait is in real time. The deadline turns a lost
    // answer into a failed check and not an endless loop.
    while (navigation->PendingSearches() > 0 && std::chrono::steady_clock::now() < deadline) {
        Frame(0.01);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(navigation->PendingSearches(), 0);
    // All paths the pool has made must be back in it; a dropped answer that kept its path would
    // leave the free count below the created count.
    EXPECT_EQ(navigation->Pool().FreeCount(), navigation->Pool().CreatedCount());
}

// Only the newest search steers: a long, failing search asked first and answering last is dropped,
// so the bot keeps the short path asked after it.
TEST_F(AiPlayerTest, AnOutdatedPathAnswerDoesNotSteerTheBot) {
    // A square grid, Side points a side one unit apart.
    constexpr int Side = 160;
    engine::SceneObject* map = engine::Scene::Current().CreateObject("Map");
    auto* navigation = map->AddComponent<NavigationSystem>();
    std::vector<NavigationPoint> points;
    points.reserve(static_cast<std::size_t>(Side) * static_cast<std::size_t>(Side));
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            NavigationPoint p;
            // Ids run row by row: the point at (x, y) gets y * 160 + x, so (0, 2) is number 320.
            p.Id = PointId(y * Side + x);
            p.Position = {static_cast<float>(x), static_cast<float>(y)};
            // The edge checks stop a row from wrapping into its neighbour. Without this one, (0,
            // 1), number 160, would be joined to number 159, the far end of row 0.
            if (x > 0) {
                p.ConnectedPoints.push_back(PointId(y * Side + x - 1));
            }
            if (x + 1 < Side) {
                p.ConnectedPoints.push_back(PointId(y * Side + x + 1));
            }
            if (y > 0) {
                p.ConnectedPoints.push_back(PointId((y - 1) * Side + x));
            }
            if (y + 1 < Side) {
                p.ConnectedPoints.push_back(PointId((y + 1) * Side + x));
            }
            points.push_back(std::move(p));
        }
    }
    // A lone point off the grid: the search toward it walks the whole grid and finds nothing.
    NavigationPoint lone;
    lone.Id = "Lone";
    // At (480, 480) with no connections, while the grid ends at (159, 159): it can be named as a
    // goal but not reached.
    lone.Position = {static_cast<float>(Side * 3), static_cast<float>(Side * 3)};
    points.push_back(std::move(lone));
    navigation->NavigationPoints = std::move(points);
    navigation->Graph();
    AiPlayer* bot = LiveBot(2, BodyType::Training, {0, 0});
    ASSERT_NE(bot, nullptr);
    bot->NoMove = true;
    const Vector2 far{static_cast<float>(Side * 3), static_cast<float>(Side * 3)};
    const Vector2 near{0.0F, 2.0F};
    // The order matters: the search that takes long is asked first, so its empty answer is likely
    // to come in after the short path. Taken as current, it would strip the leader of that path.
    bot->FindPath(far, {0, 1});
    bot->FindPath(near, {0, 1});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (navigation->PendingSearches() > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Frame(0.0001);
    }
    // Both answers must be in before the leader is examined, or the outdated one would not have
    // had its chance to interfere.
    ASSERT_EQ(navigation->PendingSearches(), 0);
    NavigationLeader* leader = bot->Leader();
    ASSERT_NE(leader, nullptr);
    const NavigationPath* path = leader->Path();
    ASSERT_NE(path, nullptr);
    ASSERT_FALSE(path->navigationPath.empty());
    EXPECT_EQ(path->navigationPath.back(), near);
}

TEST_F(AiPlayerTest, AHuntingBotWalksAPathOfTheGraph) {
    Graph();
    AiPlayer* bot = LiveBot(2, BodyType::Training, {0, 0});
    ASSERT_NE(bot, nullptr);
    // The search runs on the task pool: on a loaded machine its answer may take many frames, so
    // the frames are given real time too.
    bool moved = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!moved && std::chrono::steady_clock::now() < deadline) {
        Frame(0.02);
        // Nothing is set by hand here. One decision asks for a point, the answer comes in during a
        // frame, and a later pass has to set the bot walking.
        bot->MakeDecision();
        moved = bot->BodyState() == BattlePlayerBodyState::Move;
        if (!moved) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    EXPECT_TRUE(moved);
    EXPECT_NE(bot->Leader(), nullptr);
}

TEST_F(AiPlayerTest, DeathAndRevivalSetTheMoveStatesAndDeactivationDropsTheLeader) {
    NavigationSystem* navigation = Graph();
    AiPlayer* bot = LiveBot(2, BodyType::Training, {0, 0});
    ASSERT_NE(bot, nullptr);
    EXPECT_EQ(bot->GetMoveState(), MoveState::Hunting);
    bot->SetDead(true);
    // Death takes the bot out of the movement table; Respawn below has to put it back into
    // Hunting, or it would stand still after its return.
    EXPECT_EQ(bot->GetMoveState(), MoveState::None);
    EXPECT_EQ(bot->BodyState(), BattlePlayerBodyState::Dead);
    bot->Respawn({0, 0});
    EXPECT_EQ(bot->GetMoveState(), MoveState::Hunting);
    EXPECT_EQ(bot->BodyState(), BattlePlayerBodyState::Idle);
    PooledNavigationPath path = navigation->Pool().Get();
    const std::vector<Vector2> points{{4, 0}};
    path->SetPath(points);
    bot->RefreshNavigationLeader(std::move(path));
    ASSERT_NE(bot->Leader(), nullptr);
    bot->Deactivate();
    Frame(0.01);
    EXPECT_EQ(bot->Leader(), nullptr);
    // The bot letting go of its leader is not enough: the leader must be gone from the scene as
    // well.
    EXPECT_EQ(engine::Scene::Current().FindObjectOfType<NavigationLeader>(), nullptr);
}

} // namespace

namespace {

// A smoke cloud as the toxic smoke's template makes it: a trigger circle on the sight blockers'
// layer.
engine::SceneObject* Cloud(engine::Vector2 at) {
    engine::SceneObject* cloud = engine::Scene::Current().CreateObject("Cloud");
    cloud->SetLayer(BattleLayers::VisibilityObstacles);
    cloud->GetTransform().SetPosition({at.x, at.y, 0.0F});
    auto* collider = cloud->AddComponent<engine::CircleCollider2D>();
    // A cloud at x = 1.5 covers 0.7 to 2.3 and so reaches neither bot's centre at 0 or 3, while
    // one placed on a bot covers that centre. This keeps the rows below distinct.
    collider->SetRadius(0.8F);
    collider->SetTrigger(true);
    return cloud;
}

// A ray does not report a shape it starts in, so a bot inside a cloud must still see poorly.
TEST_F(AiPlayerTest, SmokeBetweenAroundTheTargetOrAroundTheBotMakesTheTargetPoorlyVisible) {
    struct Case {
        const char* where;
        std::vector<Vector2> clouds;
        bool poorlyVisible;
    };
    // In the last two smoky rows a ray from the bot starts inside a cloud, so they need more than
    // a ray to pass. The row without smoke runs last and shows that the mark goes away again.
    const Case cases[] = {
        {"cloud between", {{1.5F, 0.0F}}, true},
        {"target inside", {{3.0F, 0.0F}}, true},
        {"bot inside", {{0.0F, 0.0F}}, true},
        {"both inside", {{0.0F, 0.0F}, {3.0F, 0.0F}}, true},
        {"none", {}, false},
    };
    // Infected: smoke costs it no points, so the target stays chosen and its record shows.
    AiPlayer* bot = LiveBot(2, BodyType::Infected, {0, 0});
    AiPlayer* target = LiveBot(3, BodyType::Training, {3, 0});
    ASSERT_NE(bot, nullptr);
    ASSERT_NE(target, nullptr);
    for (const Case& c : cases) {
        // Remembers this row's clouds for removal; left in place they would add up, and the final
        // row would still find smoke.
        std::vector<engine::SceneObject*> made;
        for (Vector2 at : c.clouds) {
            made.push_back(Cloud(at));
        }
        Frame(0.05);
        Check(*bot);
        // The record describes a chosen target, so without one the visibility read next would mean
        // nothing.
        ASSERT_TRUE(bot->Flags().hasTarget) << c.where;
        EXPECT_EQ(bot->Flags().currentTargetSettings.IsPoorlyVisible, c.poorlyVisible) << c.where;
        for (engine::SceneObject* cloud : made) {
            engine::Scene::Current().Destroy(cloud);
        }
        Frame(0.05);
    }
}

} // namespace
