/*
 * Tests the arena's trigger areas and pick-ups with real physics steps and fake players. The
 * fixture puts the battle's collision matrix into a fresh world and builds bugs and zones; a test
 * then moves a bug by its transform, steps the world and reads what the area did to it. Entering
 * and leaving are noticed only by a step, so every move needs at least one Step() before its
 * effect is checked. The last test reads the matrix itself, without a scene.
 */
#include "battle/BattleLayers.h"
#include "battle/PlayerBodyCollider.h"
#include "battle/arena/MagnetArea.h"
#include "battle/arena/MovementEffector.h"
#include "battle/arena/PickItem.h"
#include "engine/physics/BoxCollider2D.h"
#include "tests/battle/FakePlayer.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <gtest/gtest.h>

namespace {

using engine::SceneObject;
using engine::Vector2;

class ArenaZonesTest : public PhysicsFixture {
public:
    void SetUp() override {
        PhysicsFixture::SetUp();
        // The matrix is written into the world of the base fixture, so the base SetUp has to come
        // first.
        BattleLayers::InstallCollisionMatrix(World());
    }

    // A bug as the game builds one: the player and its body on the root, the collider on a child.
    FakePlayer* Bug(const std::string& name, Vector2 at, SceneObject** colliderObject = nullptr) {
        // The returned player sits on the root, so moving it carries the child collider along. A
        // test that needs the collider's object passes `colliderObject`.
        SceneObject* root = Object(name, at);
        auto* player = root->AddComponent<FakePlayer>();
        Body(root)->SetFixedRotation(true);
        SceneObject* body = GetScene().CreateObject("Collider", root);
        body->SetLayer(BattleLayers::Players);
        Circle(body, 1.0F);
        body->AddComponent<PlayerBodyCollider>();
        if (colliderObject != nullptr) {
            *colliderObject = body;
        }
        return player;
    }

    // A 20 x 20 trigger box at the origin on the zones layer.
    SceneObject* Zone(const std::string& name) {
        SceneObject* zone = Object(name, {0, 0}, BattleLayers::Zones);
        auto* box = zone->AddComponent<engine::BoxCollider2D>();
        // The box reaches 10 units from the origin each way. A bug has radius 1, so at a distance
        // of 30 it is clear of the zone and at the origin it is fully inside.
        box->SetSize({20, 20});
        box->SetTrigger(true);
        return zone;
    }

    static void MoveTo(FakePlayer* player, Vector2 at) { player->GetTransform().SetPosition(at); }
};

// The pull is a force of fixed length 1.3 along the line to the centre: from (30, 0) it is (-1.3,
// 0), and from (0, -40) it is (0, 1.3).
TEST_F(ArenaZonesTest, ABugOutsideTheMagnetAreaIsPulledTowardItsCentre) {
    auto* magnet = Zone("Magnet")->AddComponent<MagnetArea>();
    FakePlayer* bug = Bug("bug", {0, 0});
    // The bug must first be seen inside: the area lists players that leave it, so this step
    // registers the entry and the one after the move registers the exit.
    Step();
    MoveTo(bug, {30, 0});
    Step();
    ASSERT_EQ(magnet->PlayersOutOfArea().size(), 1U);
    // One more step after the exit was listed gives the area the chance to apply its pull.
    Step();
    ASSERT_TRUE(bug->forces.contains("Magnet"));
    EXPECT_NEAR(bug->forces["Magnet"].x, -1.3F, 1e-5F);
    EXPECT_NEAR(bug->forces["Magnet"].y, 0.0F, 1e-5F);

    // Still outside, elsewhere: the pull turns toward the centre, its length stays 1.3.
    MoveTo(bug, {0, -40});
    Step();
    Step();
    EXPECT_NEAR(bug->forces["Magnet"].x, 0.0F, 1e-5F);
    EXPECT_NEAR(bug->forces["Magnet"].y, 1.3F, 1e-5F);
}

TEST_F(ArenaZonesTest, ReenteringDropsThePullAtOnce) {
    auto* magnet = Zone("Magnet")->AddComponent<MagnetArea>();
    FakePlayer* bug = Bug("bug", {0, 0});
    Step();
    MoveTo(bug, {30, 0});
    Step();
    Step();
    MoveTo(bug, {0, 0});
    Step();
    EXPECT_TRUE(magnet->PlayersOutOfArea().empty());
    // The area sets the force to zero itself; without that the player would keep the last pull,
    // because a named force stays until it is replaced.
    EXPECT_EQ(bug->forces["Magnet"], Vector2());
    int calls = bug->setForceCalls;
    Step();
    EXPECT_EQ(bug->setForceCalls, calls); // nothing more for a bug inside
}

TEST_F(ArenaZonesTest, CollidersWithoutAPlayerBodyAreNotListed) {
    auto* magnet = Zone("Magnet")->AddComponent<MagnetArea>();
    // The stone is on the players' layer and leaves the zone just as a bug would. It lacks only
    // the PlayerBodyCollider, so that component and not the layer decides who is listed.
    SceneObject* stone = Object("stone", {0, 0}, BattleLayers::Players);
    Body(stone);
    Circle(stone, 1.0F);
    Step();
    stone->GetTransform().SetPosition(Vector2(30, 0));
    Step();
    EXPECT_TRUE(magnet->PlayersOutOfArea().empty());
}

// The count of SetForce calls on the surviving bug shows what each step did: one more while both
// are listed, none in the step that drops the destroyed bug, and one more again in the step after
// it.
TEST_F(ArenaZonesTest, ADestroyedBugIsDroppedAndThatStepPullsNobody) {
    auto* magnet = Zone("Magnet")->AddComponent<MagnetArea>();
    FakePlayer* first = Bug("first", {0, 0});
    FakePlayer* second = Bug("second", {0, 0});
    Step();
    MoveTo(first, {30, 0});
    Step();
    MoveTo(second, {-30, 0});
    Step();
    ASSERT_EQ(magnet->PlayersOutOfArea().size(), 2U);
    GetScene().Destroy(&first->GetSceneObject());
    int secondCalls = second->setForceCalls;
    Step(); // the destruction lands at the end of this frame, after its fixed step
    EXPECT_EQ(second->setForceCalls, secondCalls + 1);
    Step();
    EXPECT_EQ(magnet->PlayersOutOfArea().size(), 1U);
    EXPECT_EQ(second->setForceCalls, secondCalls + 1); // the step that drops ends there
    Step();
    EXPECT_EQ(second->setForceCalls, secondCalls + 2);
    // The second bug is at (-30, 0), so its pull points along positive x.
    EXPECT_NEAR(second->forces["Magnet"].x, 1.3F, 1e-5F);
}

TEST_F(ArenaZonesTest, ASpeedZoneGivesAPermanentModifierWhileInside) {
    auto* zone = Zone("Trail")->AddComponent<MovementEffector>();
    FakePlayer* bug = Bug("bug", {30, 0});
    // A step with the bug outside comes first, so that the move to the origin is a real entry.
    Step();
    MoveTo(bug, {0, 0});
    Step();
    ASSERT_EQ(bug->added.size(), 1U);
    // Refers to an element of `added`, so it is read only before the bug enters again and the list
    // grows.
    const StatsModifier& modifier = bug->added[0];
    EXPECT_EQ(modifier.modifierName, StatsModifierType::PASSIVE_IncreaseMovementSpeed);
    // A negative end time is what the test takes as the mark of a modifier without an end; leaving
    // the zone is what removes it.
    EXPECT_LT(modifier.endTime, 0.0F);
    ASSERT_NE(modifier.modifiers.Find(CharacteristicType::PLAYER_MovementSpeed), nullptr);
    EXPECT_FLOAT_EQ(*modifier.modifiers.Find(CharacteristicType::PLAYER_MovementSpeed), zone->Power);
    EXPECT_FLOAT_EQ(zone->Power, 2.0F);
    EXPECT_TRUE(bug->removed.empty());

    MoveTo(bug, {30, 0});
    Step();
    EXPECT_EQ(bug->removed, (std::vector<StatsModifierType>{StatsModifierType::PASSIVE_IncreaseMovementSpeed}));
    // Each entry brings a new modifier; the player replaces one of the same type.
    MoveTo(bug, {0, 0});
    Step();
    EXPECT_EQ(bug->added.size(), 2U);
}

// Counts the calls, so a test can tell one pick from a repeated one.
class CountingItem : public PickItem {
public:
    int picks = 0;
    void Pick() override { ++picks; }
};

TEST_F(ArenaZonesTest, APickUpIsPickedOnlyByLayersOfItsMask) {
    SceneObject* item = Object("item", {0, 0}, BattleLayers::Items);
    Circle(item, 0.5F, true);
    auto* pick = item->AddComponent<CountingItem>();
    pick->ObjectsMask = BattleLayers::PlayersMask;
    FakePlayer* bug = Bug("bug", {10, 0});
    Step();
    MoveTo(bug, {0, 0});
    Step();
    EXPECT_EQ(pick->picks, 1);

    // A layer the matrix lets meet the item but the mask leaves out.
    pick->ObjectsMask = BattleLayers::ObstaclesMask;
    MoveTo(bug, {10, 0});
    Step();
    MoveTo(bug, {0, 0});
    Step();
    EXPECT_EQ(pick->picks, 1);
}

TEST_F(ArenaZonesTest, ThePlayerBodyFindsItsPlayerAmongItsParents) {
    SceneObject* collider = nullptr;
    FakePlayer* bug = Bug("bug", {0, 0}, &collider);
    auto* body = collider->GetComponent<PlayerBodyCollider>();
    EXPECT_EQ(body->Player(), bug);

    struct Case {
        ObjectId owner;
        bool invisible;
        bool available;
    };
    // The cases keep the two reasons apart: the owner {1, 1} is refused although the bug is
    // visible, and the owner {2, 1} is refused only once the bug is invisible.
    for (const Case& c : {Case{{2, 1}, false, true}, Case{{1, 1}, false, false}, Case{{2, 1}, true, false}}) {
        bug->invisible = c.invisible;
        EXPECT_EQ(body->IsAvailable(c.owner), c.available) << c.owner.NetworkId() << " " << c.invisible;
    }
    // With no player above it, the collider must answer null and false rather than follow a
    // missing player.
    SceneObject* loose = Object("loose", {5, 5});
    EXPECT_EQ(loose->AddComponent<PlayerBodyCollider>()->Player(), nullptr);
    EXPECT_FALSE(loose->GetComponent<PlayerBodyCollider>()->IsAvailable({2, 1}));
}

// The world stores which pairs are ignored, so each answer is negated before the comparison. Both
// orders of a pair are asked, because the matrix must be symmetric. The rows {0, 0} and {0, 3}
// show that pairs the battle does not use still collide.
TEST(BattleLayersTest, TheMatrixLetsBugsMeetObstaclesBugsAndZonesOnly) {
    engine::PhysicsWorld world;
    BattleLayers::InstallCollisionMatrix(world);
    struct Pair {
        int a;
        int b;
        bool collide;
    };
    const Pair pairs[] = {
        {BattleLayers::Players, BattleLayers::Players, true},
        {BattleLayers::Players, BattleLayers::Obstacles, true},
        {BattleLayers::Players, BattleLayers::Zones, true},
        {BattleLayers::Players, BattleLayers::Items, true},
        {BattleLayers::ArmoryObjects, BattleLayers::Players, true},
        {BattleLayers::ArmoryObjects, BattleLayers::Obstacles, true},
        {BattleLayers::Zones, BattleLayers::Obstacles, false},
        {BattleLayers::Zones, BattleLayers::Zones, false},
        {BattleLayers::Zones, BattleLayers::Items, false},
        {BattleLayers::Zones, 0, false},
        {BattleLayers::Items, BattleLayers::Obstacles, false},
        {BattleLayers::ArmoryObjects, BattleLayers::ArmoryObjects, false},
        {BattleLayers::VisibilityObstacles, BattleLayers::Players, false},
        {BattleLayers::Players, 0, false},
        {0, 0, true},
        {0, 3, true},
    };
    for (const Pair& p : pairs) {
        EXPECT_EQ(!world.GetIgnoreLayerCollision(p.a, p.b), p.collide) << p.a << "-" << p.b;
        EXPECT_EQ(!world.GetIgnoreLayerCollision(p.b, p.a), p.collide) << p.b << "-" << p.a;
    }
}

} // namespace
