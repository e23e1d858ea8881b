/*
 * Runs real weapon objects on a manual clock and checks how they fly, hit, burn and end. A typical
 * test takes a shot record from the fixture, edits its stats or ids and hands it to the registry,
 * which builds the object; stepping the clock then moves it until it meets a bug, a wall or its
 * end point. Results are read from the object, from the damage the bugs recorded and from the
 * shots and ends collected by the outlet. Cases looped in one test share a scene, so a bug that
 * could disturb the next case is destroyed first. The last test watches a pooled particle effect
 * instead.
 */
#include "tests/weapons/WeaponsFixture.h"

#include "core/tools/KestuPoolObject.h"
#include "weapons/armories/Armory.h"
#include "weapons/effects/ParticleEffectTimeChecker.h"
#include "weapons/effects/ParticleSystem.h"
#include "weapons/objects/ArmoryObject.h"
#include "weapons/objects/FireBulletBurn.h"

#include <cmath>
#include <limits>

namespace {

// A bug that remembers which shot each hit named (the record may have gone back to the pool).
class WitnessBug : public FakeBug {
public:
    // Ids are stored by value at the moment of the hit, so they stay readable whatever happens to
    // the record afterwards.
    std::vector<ObjectId> hitOwners;
    bool ApplyDamage(ShotRecord* shot, float damage, bool death) override {
        // A hit without a record is kept as the negative id, so the list still grows by one per
        // hit and its size can be used as a hit count.
        hitOwners.push_back(shot != nullptr ? shot->Original.OwnerId() : ObjectId::Negative());
        return FakeBug::ApplyDamage(shot, damage, death);
    }
};

// Adds two ways of firing to the fixture. Both go through the registry as shots of this client, so
// the ids and the outlet's records come about as they do for a player's own shot.
class ArmoryObjectsTest : public WeaponsFixture {
protected:
    ArmoryObject* Fire(PoolObject<ArmoryObjectData>* shot) {
        // With false the shot counts as made here: the registry gives it the next id of local user
        // 7, and CurrentId then names it. Look it up before registering anything else, or the id
        // will belong to a later object.
        registry->RegisterArmoryObject(shot, false);
        return registry->Find({7, registry->CurrentId()});
    }
    // A rocket of row 2 standing at `at` (it flies, but the tests detonate it at once).
    ArmoryObject* RocketAt(engine::Vector2 at, float power = 150.0F) {
        PoolObject<ArmoryObjectData>* shot = Shot(2, {7, 1}, at, {0.0F, 6.0F});
        // The stats come out as a copy, so the changed power reaches the record only through
        // SetStatsData, and it has to be there before Fire builds the rocket.
        StatsMap stats = shot->Original.ArmoryStatsData();
        stats.Set(CharacteristicType::ARMORY_Power, power);
        shot->Original.SetStatsData(stats);
        return Fire(shot);
    }
};

TEST_F(ArmoryObjectsTest, ABulletMeetingNothingStopsAtItsEndPointWithoutAnEndRecord) {
    ArmoryObject* bullet = Fire(Shot(0, {7, 1}, {1.0F, 1.0F}, {0.0F, 5.0F}));
    ASSERT_NE(bullet, nullptr);
    // Seven steps are 0.14 s, with the bullet still in flight; two more bring it to 0.18 s, past
    // its end. The pair brackets the flight time without depending on the exact step.
    Step(7);
    EXPECT_TRUE(bullet->IsActive());
    Step(2);
    EXPECT_FALSE(bullet->IsActive());
    EXPECT_NEAR(bullet->CurrentPosition().x, 1.0F, 1e-4);
    // The direction holds the whole way to fly, not a unit vector: start (1, 1) plus (0, 5) gives
    // the end point (1, 6).
    EXPECT_NEAR(bullet->CurrentPosition().y, 6.0F, 1e-4);
    EXPECT_TRUE(outlet.ends.empty());
}

// The end gives the record back before the damage: the hit names the shot's owner all the same.
TEST_F(ArmoryObjectsTest, ABulletHitEndsWithABroadcastInteractionAndCostsTenOnTheVictimsClientOnly) {
    for (const bool owned : {true, false}) {
        // Built by hand because Bug() makes a plain FakeBug. It is not in `bugs`, so FindPlayer
        // does not know it; the hit reaches it through its body collider.
        auto* victim = engine::Scene::Current().CreateObject("Victim")->AddComponent<WitnessBug>();
        victim->id = {3, 1};
        victim->owned = owned;
        victim->GetTransform().SetPosition({0.0F, 3.0F, 0.0F});
        victim->GetSceneObject().AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
        BodyCollider(victim->GetSceneObject(), {}, 0.5F);
        outlet.ends.clear();
        ArmoryObject* bullet = Fire(Shot(0, {7, 1}, {0.0F, 0.0F}, {0.0F, 5.0F}));
        Step(8);
        EXPECT_FALSE(bullet->IsActive());
        ASSERT_EQ(outlet.ends.size(), 1U);
        EXPECT_EQ(outlet.ends[0].state(), static_cast<int>(ArmoryObjectStateType::Interaction));
        ASSERT_EQ(victim->hitOwners.size(), 1U);
        EXPECT_EQ(victim->hitOwners[0], ObjectId(7, 1));
        // The hit is recorded in both cases, but only an owned bug subtracts it: 1000 - 10 = 990
        // on the victim's client, and an unchanged 1000 elsewhere.
        EXPECT_EQ(victim->health, owned ? 990.0F : 1000.0F);
        engine::Scene::Current().Destroy(&victim->GetSceneObject());
        // The step after Destroy lets the old victim leave the scene, so that the next bullet
        // meets only the new one standing at the same place.
        Step();
    }
}

// A sniper bullet travels a unit per step: a thin wall or a small bug between two steps is met.
TEST_F(ArmoryObjectsTest, AFastBulletDoesNotPassThroughAThinWallOrASmallBug) {
    // The box covers y from 4.45 to 4.55. A bullet moving one unit per step stands at 4 and then
    // at 5, so a check of its standing points alone would miss the wall.
    Wall({0.0F, 4.5F}, {2.0F, 0.1F});
    ArmoryObject* walled = Fire(Shot(3, {7, 1}, {0.0F, 0.0F}, {0.0F, 10.0F}));
    // The bug covers y from 6.3 to 6.7, again between two standing points. At x = 5 it is clear of
    // the wall, which ends at x = 1, so the two shots don't affect each other.
    FakeBug* small = Bug({3, 1}, {5.0F, 6.5F}, 0.2F);
    ArmoryObject* aimed = Fire(Shot(3, {7, 1}, {5.0F, 0.0F}, {0.0F, 10.0F}));
    Step(12);
    // Contacts are reported after the step that found them: the bullet stands a step past the wall.
    EXPECT_FALSE(walled->IsActive());
    EXPECT_LT(walled->CurrentPosition().y, 4.5F + WeaponTemplates::FastestBulletStep * 2.0F);
    EXPECT_FALSE(aimed->IsActive());
    // The sum equals a single sniper hit, so this also fails if the swept bullet reports the same
    // bug twice.
    EXPECT_EQ(small->Damage(), 150.0F);
}

TEST_F(ArmoryObjectsTest, AProjectileWithoutFlyTimeEndsAtOnceAndNeverMovesAtAnInfiniteSpeed) {
    // One row for each kind of projectile tested here: bullet, rocket and acid shot. Each has 5
    // units to cover in no time, where distance over time has no finite value.
    for (const int row : {0, 2, 4}) {
        PoolObject<ArmoryObjectData>* shot = Shot(row, {7, 1}, {0.0F, 0.0F}, {0.0F, 5.0F});
        StatsMap stats = shot->Original.ArmoryStatsData();
        stats.Set(CharacteristicType::ARMORY_FlyTime, 0.0F);
        shot->Original.SetStatsData(stats);
        ArmoryObject* object = Fire(shot);
        ASSERT_NE(object, nullptr) << row;
        // The velocity is read before the first step, because the object has already ended after
        // it. An infinite speed would also spoil the position, which is why that is checked once
        // the step has run.
        const engine::Vector2 v = object->GetComponent<engine::Rigidbody2D>()->Velocity();
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << row;
        Step();
        EXPECT_FALSE(object->IsActive()) << row;
        EXPECT_TRUE(std::isfinite(object->CurrentPosition().y)) << row;
    }
}

// The splash: full power to the touched bug, power x (1 - d / r) to the others within the radius,
// once per bug.
TEST_F(ArmoryObjectsTest, DetonateFallsOffWithDistanceOncePerBugAndNotBeyondTheRadius) {
    struct Case {
        const char* name;
        float distance;
        float radius;
        bool touched;
        bool twoColliders;
        float power;
        float expected; // negative: no hit at all
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The fall-off with d = 1.5 and r = 3 is 150 x (1 - 1.5 / 3) = 75. At d = 3.4 the bug's
    // collider of radius 0.5 still reaches in to 2.9, but the factor 1 - 3.4 / 3 is below zero, so
    // no hit may be recorded. A touched bug skips the fall-off and takes the full 150 even there,
    // or with no radius at all.
    const Case cases[] = {
        {"centre", 0.0F, 3.0F, false, false, 150.0F, 150.0F},
        {"half way", 1.5F, 3.0F, false, false, 150.0F, 75.0F},
        // Nothing left after the fall-off is no hit: no damage record, no restart of regeneration.
        {"at the radius", 3.0F, 3.0F, false, false, 150.0F, -1.0F},
        {"beyond, reaching in", 3.4F, 3.0F, false, false, 150.0F, -1.0F},
        {"touched far away", 3.4F, 3.0F, true, false, 150.0F, 150.0F},
        {"no radius, not touched", 0.2F, 0.0F, false, false, 150.0F, -1.0F},
        {"no radius, touched", 0.2F, 0.0F, true, false, 150.0F, 150.0F},
        {"two colliders", 1.5F, 3.0F, false, true, 150.0F, 75.0F},
        {"power not finite", 1.5F, 3.0F, false, false, nan, -1.0F},
    };
    int local = 1;
    for (const Case& c : cases) {
        FakeBug* bug = Bug({3, local++}, {c.distance, 0.0F}, 0.5F);
        if (c.twoColliders) {
            // The second collider is centred at 1.2, nearer than the bug's 1.5. A distance taken
            // to it would give 150 x (1 - 1.2 / 3) = 90, and counting per collider would give two
            // hits; one hit of 75 rules out both.
            BodyCollider(bug->GetSceneObject(), {-0.3F, 0.0F}, 0.4F);
        }
        // Fired far away so that it touches nobody before it is brought to the centre.
        ArmoryObject* rocket = RocketAt({50.0F, 50.0F}, c.power);
        Step();
        // The transform is set directly with no step in between, so the rocket is at the origin
        // when it detonates and has had no chance to touch the bug by itself.
        rocket->GetTransform().SetPosition({0.0F, 0.0F, 0.0F});
        PlayerBodyCollider* touched =
            c.touched ? bug->GetSceneObject().GetComponentInChildren<PlayerBodyCollider>() : nullptr;
        rocket->Detonate(c.radius, touched, false);
        if (c.expected < 0.0F) {
            // The list is checked rather than the sum, because a recorded hit of zero would leave
            // the sum at zero and pass unnoticed.
            EXPECT_TRUE(bug->damages.empty()) << c.name;
        } else {
            ASSERT_EQ(bug->damages.size(), 1U) << c.name;
            EXPECT_NEAR(bug->damages[0], c.expected, 1e-3) << c.name;
        }
        rocket->Deactivate();
        engine::Scene::Current().Destroy(&bug->GetSceneObject());
        // The list holds plain pointers that the registry's player lookups read during a step, so
        // it is emptied before the step that follows Destroy.
        bugs.clear();
        Step();
    }
}

TEST_F(ArmoryObjectsTest, ASplashThatFindsNobodyEndsWithDeactivateAndOneThatFindsSomebodyWithInteraction) {
    // The empty case has to run first: the bug made for the second case is not removed within the
    // test.
    for (const bool somebody : {false, true}) {
        if (somebody) {
            Bug({3, 1}, {1.0F, 0.0F});
        }
        ArmoryObject* rocket = RocketAt({50.0F, 50.0F});
        Step();
        rocket->GetTransform().SetPosition({0.0F, 0.0F, 0.0F});
        // Cleared right before the detonation, so the one end counted below is the one that
        // Detonate sent.
        outlet.ends.clear();
        rocket->Detonate(3.0F, nullptr, true);
        ASSERT_EQ(outlet.ends.size(), 1U);
        EXPECT_EQ(outlet.ends[0].state(),
                  static_cast<int>(somebody ? ArmoryObjectStateType::Interaction : ArmoryObjectStateType::Deactivate));
    }
}

TEST_F(ArmoryObjectsTest, CheckTargetTellsObstaclesFromBugsAvailableToTheShot) {
    struct Case {
        const char* name;
        int layer;
        bool bodyCollider;
        ObjectId player;
        bool invisible;
        bool obstacleMaskHasPlayers;
        bool hit;
        bool player_set;
    };
    // Being a hit and naming a player are separate answers. A layer in the obstacle mask wins and
    // leaves the player null, even on a body collider. The shooter's own body and an invisible bug
    // are named but refused, so a caller must go by the returned value and not by the pointer.
    const Case cases[] = {
        {"obstacle", BattleLayers::Obstacles, false, {3, 1}, false, false, true, false},
        {"bug", BattleLayers::Players, true, {3, 1}, false, false, true, true},
        {"both masks", BattleLayers::Players, true, {3, 1}, false, true, true, false},
        {"own body", BattleLayers::Players, true, {7, 1}, false, false, false, true},
        {"invisible bug", BattleLayers::Players, true, {3, 1}, true, false, false, true},
        {"no body collider", BattleLayers::Players, false, {3, 1}, false, false, false, false},
        {"other layer", BattleLayers::Zones, true, {3, 1}, false, false, false, false},
    };
    // One bullet serves all the cases. Each takes one step, and a row 0 bullet with this way to
    // fly is still active after seven steps, as the first test shows.
    ArmoryObject* bullet = Fire(Shot(0, {7, 1}, {50.0F, 50.0F}, {0.0F, 5.0F}));
    for (const Case& c : cases) {
        engine::SceneObject* root = engine::Scene::Current().CreateObject("Thing");
        auto* bug = root->AddComponent<FakeBug>();
        bug->id = c.player;
        bug->invisible = c.invisible;
        engine::SceneObject* part = engine::Scene::Current().CreateObject("Part", root);
        part->SetLayer(c.layer);
        auto* collider = part->AddComponent<engine::CircleCollider2D>();
        if (c.bodyCollider) {
            part->AddComponent<PlayerBodyCollider>();
        }
        Step();
        // The mask is written anew for each case, so the players' bit added for one case doesn't
        // leak into the next.
        bullet->obstacles = BattleLayers::ObstaclesMask | (c.obstacleMaskHasPlayers ? BattleLayers::PlayersMask : 0U);
        // Reset for each case, so that a pointer left by an earlier call can't pass for a player
        // found by this one.
        PlayerBodyCollider* player = nullptr;
        EXPECT_EQ(bullet->CheckTarget(*collider, player), c.hit) << c.name;
        EXPECT_EQ(player != nullptr, c.player_set) << c.name;
        engine::Scene::Current().Destroy(root);
    }
}

TEST_F(ArmoryObjectsTest, ProcessCommonStateHandlesTheThreeEndKindsAndIgnoresAnyOther) {
    struct Case {
        int kind;
        bool active;
        ArmoryObject::state state;
        bool moved;
    };
    // Kind 0 starts the fade: the puff stays active in the End state. Kinds 1 and 2 deactivate it
    // at once, and only 2 takes over the point carried by the record. An unknown kind such as 7
    // must leave the puff flying in Idle.
    const Case cases[] = {{0, true, ArmoryObject::state::End, false},
                          {1, false, ArmoryObject::state::Idle, false},
                          {2, false, ArmoryObject::state::Idle, true},
                          {7, true, ArmoryObject::state::Idle, false}};
    for (const Case& c : cases) {
        // A flame puff has a fade (Predeactivate) and places itself at its end point when it ends.
        ArmoryObject* puff = Fire(Shot(1, {7, 1}, {0.0F, 0.0F}, {0.0F, 5.0F}));
        PoolObject<ArmoryObjectState>* end =
            End(puff->ObjectIdentity(), static_cast<ArmoryObjectStateType>(c.kind), {9.0F, 9.0F});
        puff->ProcessCommonState(end->Original);
        // ProcessCommonState is given only the record's content, so the test itself has to return
        // the record to the pool.
        end->Return();
        EXPECT_EQ(puff->IsActive(), c.active) << c.kind;
        // The state is compared only for a puff that is still active; the table's state for the
        // ended kinds is just a filler.
        if (c.active) {
            EXPECT_EQ(puff->CurrentState(), c.state) << c.kind;
        }
        // The puff's own end point has x = 0, so x = 9 can only come from the received record.
        EXPECT_EQ(puff->EndPosition().x == 9.0F, c.moved) << c.kind;
    }
}

TEST_F(ArmoryObjectsTest, ARocketAgainstAWallWithNobodyNearEndsWithDeactivateAndAPeerPutsItsCopyAtTheEndPoint) {
    Wall({0.0F, 3.0F}, {4.0F, 0.4F});
    ArmoryObject* rocket = Fire(Shot(2, {7, 1}, {0.0F, 0.0F}, {0.0F, 6.0F}));
    // The wall's near face is at y = 2.8, well short of the 6 units to fly, so the rocket ends on
    // the wall and not at its end point. No bug exists in this test, hence a splash that finds
    // nobody.
    Step(40);
    EXPECT_FALSE(rocket->IsActive());
    ASSERT_EQ(outlet.ends.size(), 1U);
    EXPECT_EQ(outlet.ends[0].state(), static_cast<int>(ArmoryObjectStateType::Deactivate));
    // A peer's copy applies the received Deactivate where it planned to land.
    PoolObject<ArmoryObjectData>* copy = Shot(2, {3, 1}, {0.0F, 0.0F}, {0.0F, 6.0F});
    // A received record brings its own id and sender; a local one gets its id from the registry.
    // It is found under this id and not under CurrentId.
    copy->Original.SetId({3, 5});
    copy->Original.SetSenderId(3);
    registry->RegisterArmoryObject(copy, true);
    ArmoryObject* peer = registry->Find({3, 5});
    Step();
    // The end record carries the default point (0, 0), and the copy has flown for only one step.
    // Landing at y = 6 therefore shows that the place comes from the copy's own start and
    // direction.
    registry->ChangeArmoryObjectState(End({3, 5}, ArmoryObjectStateType::Deactivate), true);
    EXPECT_FALSE(peer->IsActive());
    EXPECT_NEAR(peer->CurrentPosition().y, 6.0F, 1e-4);
}

TEST_F(ArmoryObjectsTest, AFireBurnOutOfFlamesDealsFiveEveryFifthOfASecondAndEndsTwoSecondsLater) {
    FakeBug* victim = Bug({3, 1}, {0.0F, 0.0F});
    PoolObject<ArmoryObjectData>* shot = Shot(1, {7, 1}, {0.0F, 0.0F}, {});
    // A burn starts from a flamethrower record of row 1; object id 11 and a target turn it into a
    // fire burn laid on that bug.
    shot->Original.SetArmoryObjectId(11);
    shot->Original.SetTargetId({3, 1});
    ArmoryObject* burn = Fire(shot);
    ASSERT_NE(burn, nullptr);
    // The first tick comes at once: 5 out of flames.
    EXPECT_EQ(victim->damages.size(), 1U);
    Step(50); // 1 s
    // The first tick plus one every 0.2 s for 1 s makes 6 ticks of 5, which is 30. The tolerance
    // allows one tick to fall on either side of the last step.
    EXPECT_NEAR(victim->Damage(), 30.0F, 5.0F + 1e-3);
    // The total is now 105 steps or 2.1 s, just past the burn's 2 s, so it has to be in its ending
    // state.
    Step(55);
    EXPECT_EQ(burn->CurrentState(), ArmoryObject::state::End);
    for (float d : victim->damages) {
        EXPECT_EQ(d, 5.0F);
    }
}

// The burn looks at every collider around it for a flame puff; only flames of another player than
// the victim renew it: a burning flamethrower user that keeps firing does not feed its own burn.
TEST_F(ArmoryObjectsTest, AFireBurnIsRenewedAtFullPowerOnlyByFlamesOfOthers) {
    struct Case {
        const char* flames;
        ObjectId puffOwner;
        bool renewed;
    };
    const Case cases[] = {
        {"of another player", {7, 2}, true},
        {"of the burn's owner", {7, 1}, true},
        {"of the victim itself", {3, 1}, false},
    };
    for (const Case& c : cases) {
        FakeBug* victim = Bug({3, 1}, {0.0F, 0.0F});
        PoolObject<ArmoryObjectData>* shot = Shot(1, {7, 1}, {0.0F, 0.0F}, {});
        shot->Original.SetArmoryObjectId(11);
        shot->Original.SetTargetId({3, 1});
        ArmoryObject* burn = Fire(shot);
        ASSERT_NE(burn, nullptr) << c.flames;
        // Enough health to outlive the whole run, so a death can't cut the burn short and look
        // like a burn that wasn't renewed.
        victim->health = 1.0e6F;
        // Drops the tick dealt on registration, before there was any puff near the victim.
        victim->damages.clear();
        // 150 steps are 3 s, a second longer than a burn lasts by itself, so one still in Idle
        // afterwards must have been renewed.
        for (int i = 0; i < 150; ++i) {
            if (i % 10 == 0) {
                // Puffs that fly nowhere, fading over the victim, one every 0.2 s.
                registry->RegisterArmoryObject(Shot(1, c.puffOwner, {0.0F, 0.0F}, {0.0F, 0.01F}), false);
            }
            Step();
        }
        ASSERT_FALSE(victim->damages.empty()) << c.flames;
        if (c.renewed) {
            EXPECT_TRUE(burn->IsActive()) << c.flames;
            EXPECT_EQ(burn->CurrentState(), ArmoryObject::state::Idle) << c.flames;
            EXPECT_EQ(victim->damages.back(), 25.0F) << c.flames;
        } else {
            // 5 every 0.2 s, and over 2 s after it was laid.
            EXPECT_NE(burn->CurrentState(), ArmoryObject::state::Idle) << c.flames;
            for (float d : victim->damages) {
                EXPECT_EQ(d, 5.0F) << c.flames;
            }
            // Two seconds at one tick per 0.2 s give 10 ticks; with one more allowed at the edge
            // that is 11 x 5 = 55.
            EXPECT_LE(victim->Damage(), 55.0F) << c.flames;
        }
        // Burn and puffs are cleared before their victim is destroyed, so nothing of this case
        // burns on into the next.
        registry->ClearData();
        bugs.clear();
        engine::Scene::Current().Destroy(&victim->GetSceneObject());
        Step();
    }
}

TEST_F(ArmoryObjectsTest, AFlamePuffTouchingTheSameVictimTwiceLaysOneBurn) {
    Bug({3, 1}, {0.0F, 2.0F});
    for (int i = 0; i < 2; ++i) {
        Fire(Shot(1, {7, 1}, {0.0F, 0.0F}, {0.0F, 5.0F}));
        Step(30);
    }
    // Two puffs fired by the test and one burn laid by the first of them. A second burn would make
    // four.
    EXPECT_EQ(outlet.shots.size(), 3U);
    int burns = 0;
    for (const auto& s : outlet.shots) {
        burns += s.armoryobjectid() == 11 ? 1 : 0;
    }
    EXPECT_EQ(burns, 1);
}

TEST_F(ArmoryObjectsTest, AnAcidHitEndsAnEarlierAcidBurnAndALethalOneLaysNoBurnAndFliesOn) {
    FakeBug* victim = Bug({3, 1}, {0.0F, 2.0F});
    ArmoryObject* first = Fire(Shot(4, {7, 1}, {0.0F, 0.0F}, {0.0F, 7.0F}));
    Step(10);
    EXPECT_FALSE(first->IsActive());
    // The acid shot took id {7, 1}, so the burn it laid on hitting is the next local object, {7,
    // 2}.
    ArmoryObject* burn = registry->Find({7, 2});
    ASSERT_NE(burn, nullptr);
    EXPECT_EQ(burn->Id, 12);
    ASSERT_EQ(victim->modifiers.size(), 1U);
    Fire(Shot(4, {7, 1}, {0.0F, 0.0F}, {0.0F, 7.0F}));
    Step(10);
    // The second hit ends the burn laid by the first, so burns of the same kind don't pile up on a
    // victim.
    EXPECT_EQ(burn->CurrentState(), ArmoryObject::state::End);

    // Low enough for the next acid hit to kill, which makes ApplyDamage return true.
    victim->health = 50.0F;
    const std::size_t shotsBefore = outlet.shots.size();
    ArmoryObject* lethal = Fire(Shot(4, {7, 1}, {0.0F, 0.0F}, {0.0F, 7.0F}));
    Step(8);
    EXPECT_TRUE(lethal->IsActive());
    // The one additional record is the shot itself; a burn laid on the dead victim would make it
    // two.
    EXPECT_EQ(outlet.shots.size(), shotsBefore + 1U);
}

TEST_F(ArmoryObjectsTest, ABurnWhoseVictimLeavesEndsAndAnObjectDestroyedUnderTheRegistryIsForgotten) {
    FakeBug* victim = Bug({3, 1}, {0.0F, 0.0F});
    PoolObject<ArmoryObjectData>* shot = Shot(1, {7, 1}, {0.0F, 0.0F}, {});
    shot->Original.SetArmoryObjectId(11);
    shot->Original.SetTargetId({3, 1});
    ArmoryObject* burn = Fire(shot);
    engine::Scene::Current().Destroy(&victim->GetSceneObject());
    bugs.clear();
    outlet.ends.clear();
    Step();
    EXPECT_EQ(burn->CurrentState(), ArmoryObject::state::End);
    ASSERT_EQ(outlet.ends.size(), 1U);
    // The burn notices on its own that the victim is gone and sends its fade, so the other clients
    // end their copies too.
    EXPECT_EQ(outlet.ends[0].state(), static_cast<int>(ArmoryObjectStateType::Predeactivate));

    ArmoryObject* bullet = Fire(Shot(0, {7, 1}, {0.0F, 0.0F}, {0.0F, 5.0F}));
    // Id and record pointer are taken while the bullet exists; after the step below they can no
    // longer be asked of it.
    const ObjectId id = bullet->ObjectIdentity();
    PoolObject<ArmoryObjectData>* held = bullet->Data();
    engine::Scene::Current().Destroy(&bullet->GetSceneObject());
    Step();
    EXPECT_EQ(registry->Find(id), nullptr);
    // An end for a forgotten id can still arrive from the network, and it has to be ignored
    // without touching the destroyed object.
    EXPECT_NO_THROW(registry->ChangeArmoryObjectState(End(id, ArmoryObjectStateType::Deactivate), true));
    // Its record went back to the pool.
    bool returned = false;
    std::vector<PoolObject<ArmoryObjectData>*> taken;
    // Records are drawn without giving any back, so each draw yields another one. Meeting the held
    // pointer among them proves that it was returned.
    for (int i = 0; i < 64 && !returned; ++i) {
        taken.push_back(NetworkManager::ProtocolPool().Get<ArmoryObjectData>());
        returned = taken.back() == held;
    }
    EXPECT_TRUE(returned);
    for (auto* t : taken) {
        t->Return();
    }
}

// Remote players made before the battle (a late joiner's) keep animating their shots.
TEST_F(ArmoryObjectsTest, LinkingTheBattleKeepsTheArmoriesOfLivePlayers) {
    FakeBug* peer = Bug({3, 1}, {0.0F, 0.0F});
    const engine::Template* t =
        engine::TemplateRegistry::Find(ResourcesManager::ArmoryFolder, WeaponTemplates::ArmoryTemplateName(0));
    auto* gun = t->Instantiate(&peer->GetSceneObject())->GetComponent<Armory>();
    gun->Activate(*peer, *ArmoryDataConfig::GetStats(0), 0);
    // The fixture has linked once already. This link comes after the gun was activated, and it
    // must not drop the gun from the registry.
    registry->LinkGameManager(&outlet);
    PoolObject<ArmoryObjectData>* shot = Shot(0, {3, 1}, {0.0F, 0.0F}, {0.0F, 5.0F});
    shot->Original.SetId({3, 1});
    shot->Original.SetSenderId(3);
    registry->RegisterArmoryObject(shot, true);
    // The shot's owner is the peer and its armory is row 0, which together lead the registry to
    // this gun.
    EXPECT_EQ(gun->ShotsAnimated(), 1);
    registry->UnlinkGameManager();
    EXPECT_EQ(registry->ArmoryCount(), 0U);
}

TEST_F(ArmoryObjectsTest, TheEffectWatcherReportsParticlesOfOnePointTwoSecondsAtItsCheckAtOnePointFive) {
    // The builder runs for each object made from the template, so the captured `pooled` is the one
    // belonging to that object.
    const engine::Template& effect = engine::TemplateRegistry::Register(
        WeaponTemplates::EffectsFolder, "Test_Effect", [](engine::SceneObject& root) {
            auto* pooled = root.AddComponent<KestuPoolObject>();
            auto* ps = root.AddComponent<ParticleSystem>();
            ps->Burst = 5;
            ps->EmissionRate = 0.0F;
            ps->Looping = false;
            ps->Duration = 0.0F;
            ps->Lifetime = 1.2F;
            root.AddComponent<ParticleEffectTimeChecker>()->OnCompleate.Add(&root,
                                                                            [pooled] { pooled->ReturnToPool(); });
        });
    pool->Create(effect, {}, engine::Quaternion::Identity());
    // At 1.4 s the particles, which live for 1.2 s, are gone, but the effect is not pooled yet
    // because the watcher looks only at 1.5 s. Two more frames reach 1.6 s and the object is back
    // in the pool.
    Frames(14, 0.1); // 1.4 s
    EXPECT_EQ(pool->PooledCount(effect), 0U);
    Frames(2, 0.1);
    EXPECT_EQ(pool->PooledCount(effect), 1U);
}

} // namespace
