/*
 * Mounts one weapon at a time on a bug at the origin and checks when an attempt becomes a shot,
 * what the shot's record carries, and how the turret, the salvo launcher and the flamethrower
 * differ. OnWeaponFireOn and OnWeaponFireOff set whether the trigger is held, while AutomaticShoot
 * and SemiShoot are the attempts, and the shooter counts what really went out. A new weapon
 * refuses shots for 0.01 s, so the tests that fire let a short frame pass after mounting.
 */
#include "tests/weapons/WeaponsFixture.h"

#include "engine/Random.h"
#include "weapons/armories/ArmoryFlamethrower.h"
#include "weapons/armories/ArmoryRocketgrad.h"
#include "weapons/armories/ArmoryTurel.h"
#include "weapons/objects/ArmoryObject.h"

#include <cmath>

namespace {

// A bug at the origin facing up with the armory of a row mounted on it, as a battle player mounts it.
class ArmoryKindsTest : public WeaponsFixture {
protected:
    // Makes a new bug for each call and points shooter at it, so its shot count starts at 0 even
    // when a test mounts repeatedly. The result is the base type; tests of a special weapon cast
    // it and check the cast.
    Armory* Mount(int row) {
        shooter = Bug({7, 1}, {0.0F, 0.0F});
        const engine::Template* t =
            engine::TemplateRegistry::Find(ResourcesManager::ArmoryFolder, WeaponTemplates::ArmoryTemplateName(row));
        engine::SceneObject* made = t->Instantiate(&shooter->GetSceneObject());
        auto* armory = made->GetComponent<Armory>();
        armory->Activate(*shooter, *ArmoryDataConfig::GetStats(row), 0);
        return armory;
    }
    FakeBug* shooter = nullptr;
};

TEST_F(ArmoryKindsTest, TheFirstShotIsPossibleOneHundredthOfASecondAfterMounting) {
    Armory* gun = Mount(2);
    // Refused, as no time has passed since mounting. The frame of 0.011 s then goes just beyond
    // the limit.
    gun->SemiShoot();
    EXPECT_EQ(shooter->shots, 0);
    Frame(0.011);
    gun->SemiShoot();
    EXPECT_EQ(shooter->shots, 1);
}

// A Semi weapon fires on every release, pressed or not; an Automatic one only while held.
TEST_F(ArmoryKindsTest, FireTypesDecideWhenAnAttemptShoots) {
    struct Case {
        int row;
        bool press;
        bool automaticAttempt;
        bool semiAttempt;
        int shots;
    };
    // The trigger state and the kind of attempt have to fit the weapon: row 2 reacts to SemiShoot
    // whether or not it was pressed, row 0 to AutomaticShoot while held.
    const Case cases[] = {
        {2, false, false, true, 1}, // semi released without a press
        {2, true, true, false, 0},  // semi ignores the aim updates
        {0, false, true, false, 0}, // automatic not held
        {0, true, true, false, 1},  // automatic held
        {0, true, false, true, 0},  // automatic ignores the release
    };
    for (const Case& c : cases) {
        Armory* gun = Mount(c.row);
        Frame(0.02);
        if (c.press) {
            gun->OnWeaponFireOn();
        }
        if (c.automaticAttempt) {
            gun->AutomaticShoot();
        }
        if (c.semiAttempt) {
            // The release comes before the attempt, as in play, so an automatic weapon is no
            // longer held when SemiShoot reaches it.
            gun->OnWeaponFireOff();
            gun->SemiShoot();
        }
        EXPECT_EQ(shooter->shots, c.shots) << c.row << " press " << c.press;
    }
}

TEST_F(ArmoryKindsTest, AnAutomaticWeaponStopsAtTheReleaseAndFiresAtMostOncePerReload) {
    Armory* gun = Mount(0);
    Frame(0.02);
    gun->OnWeaponFireOn();
    // The attempt comes before the frame, which puts the ten attempts at 0, 0.1 and so on up to
    // 0.9 s.
    for (int i = 0; i < 10; ++i) {
        gun->AutomaticShoot();
        Frame(0.1);
    }
    // Reload 0.3 s over one second of aim updates: at 0, 0.3 (0.4), 0.7 (0.8).
    EXPECT_EQ(shooter->shots, 3);
    gun->OnWeaponFireOff();
    // A full second outlasts the 0.3 s reload, so it is the release that stops the next attempt.
    Frame(1.0);
    gun->AutomaticShoot();
    EXPECT_EQ(shooter->shots, 3);
}

TEST_F(ArmoryKindsTest, AnAttemptDuringTheReloadIsDroppedAndLeavesTheGunBusyUntilTheNextOneAfterIt) {
    Armory* gun = Mount(0);
    Frame(0.02);
    gun->OnWeaponFireOn();
    gun->AutomaticShoot();
    // Ready does not mean reloaded: the flag stays true right after a shot and turns false when an
    // attempt is dropped.
    EXPECT_TRUE(gun->IsReadyForShoot());
    Frame(0.2);
    gun->AutomaticShoot();
    EXPECT_EQ(shooter->shots, 1);
    EXPECT_FALSE(gun->IsReadyForShoot());
    Frame(0.2);
    // 0.4 s after the shot the reload is over, yet time alone does not clear the flag; the next
    // attempt does, and it fires.
    EXPECT_FALSE(gun->IsReadyForShoot());
    gun->AutomaticShoot();
    EXPECT_TRUE(gun->IsReadyForShoot());
    EXPECT_EQ(shooter->shots, 2);
}

TEST_F(ArmoryKindsTest, AShotRecordCarriesTheRowTheShooterAndTheMuzzle) {
    Armory* gun = Mount(3);
    Frame(0.02);
    gun->SemiShoot();
    ASSERT_EQ(outlet.shots.size(), 1U);
    const UArmoryObjectData& shot = outlet.shots[0];
    EXPECT_EQ(ObjectId(shot.ownerid()), ObjectId(7, 1));
    EXPECT_EQ(shot.armoryid(), 3);
    // The object's template id is separate from the armory row: row 3 fires object 13.
    EXPECT_EQ(shot.armoryobjectid(), 13);
    // -1 means no emitter index; the salvo launcher fills in 0 or more here.
    EXPECT_EQ(shot.advancedobjectsettings(), -1);
    EXPECT_NEAR(shot.startposition().y(), BugArt::WeaponMuzzle("sniper"), 1e-4);
    // The direction is not a unit vector; its length of 10 is part of the shot.
    EXPECT_NEAR(shot.direction().y(), 10.0F, 1e-4);
    // Every registered shot animates the weapon that fired it.
    EXPECT_EQ(gun->ShotsAnimated(), 1);
}

TEST_F(ArmoryKindsTest, TheTurretAlternatesBetweenTwoMuzzlesAndUsesItselfWithThree) {
    auto* turret = dynamic_cast<ArmoryTurel*>(Mount(11));
    ASSERT_NE(turret, nullptr);
    // Asking with true moves on to the other muzzle, so the third call gives the first position
    // again and the fourth the second.
    const float left = turret->GetBulletStartPosition(true).x;
    const float right = turret->GetBulletStartPosition(true).x;
    EXPECT_NE(left, right);
    EXPECT_EQ(turret->GetBulletStartPosition(true).x, left);
    EXPECT_EQ(turret->GetBulletStartPosition(true).x, right);
    // With a third start object the alternation no longer applies and the turret's own position is
    // used.
    turret->BulletStartObject.push_back(turret->BulletStartObject[0]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(turret->GetBulletStartPosition(false), turret->GetTransform().Position().XY());
    }
}

TEST_F(ArmoryKindsTest, TheSalvoNeverDrawsTheLastEmitterNorScattersBeyondItsRadius) {
    auto* salvo = dynamic_cast<ArmoryRocketgrad*>(Mount(5));
    ASSERT_NE(salvo, nullptr);
    EXPECT_EQ(salvo->EmittersCount, 18);
    // A fixed seed makes the draws, and so the limits reached below, repeatable.
    engine::Random::Seed(5);
    int highest = 0;
    float farthest = 0.0F;
    for (int i = 0; i < 2000; ++i) {
        PoolObject<ArmoryObjectData>* shot = salvo->GetArmoryObjectData();
        highest = std::max(highest, shot->Original.AdvancedObjectSettings());
        EXPECT_GE(shot->Original.AdvancedObjectSettings(), 0);
        // Given back at once, so the 2000 draws do not take 2000 records from the pool.
        shot->Return();
        // The aim is 8 ahead of a start point; the start points lie within 0.15 of the mount's axis.
        const engine::Vector2 direction = salvo->GetDirection();
        const engine::Vector2 aim{0.0F, BugArt::WeaponMuzzle("rocketgrad") + 8.0F};
        farthest = std::max(farthest, std::abs(direction.y - aim.y));
    }
    // Of 18 emitters, indices 0 to 16 are drawn and 17 is not. With 2000 draws over 17 values, 16
    // is practically certain to come up.
    EXPECT_EQ(highest, 16);
    EXPECT_LE(farthest, 2.0F);
    // The lower limit shows that the scatter really uses its radius and is not merely small.
    EXPECT_GT(farthest, 1.5F);
}

TEST_F(ArmoryKindsTest, TheFlameRunsUntilFlyTimeAfterTheLastRegisteredShot) {
    auto* flamethrower = dynamic_cast<ArmoryFlamethrower*>(Mount(1));
    ASSERT_NE(flamethrower, nullptr);
    int started = 0;
    int stopped = 0;
    flamethrower->OnAnimationActivated.Add(this, [&started] { ++started; });
    flamethrower->OnAnimationDeactivated.Add(this, [&stopped] { ++stopped; });
    Frame(0.02);
    flamethrower->OnWeaponFireOn();
    // Attempts at 0, 0.1, 0.2 and 0.3 s; the loop leaves the clock at 0.4 s of firing.
    for (int i = 0; i < 4; ++i) {
        flamethrower->AutomaticShoot();
        Frame(0.1);
    }
    EXPECT_TRUE(flamethrower->IsAnimationActivated());
    // Later shots extend the running flame and do not start it again.
    EXPECT_EQ(started, 1);
    // The last shot went out at 0.3 s of firing; FlyTime is 0.5 s.
    Frames(3, 0.1);
    // At 0.7 s the flame still burns, since it lasts until 0.3 + 0.5 = 0.8 s; two more frames
    // reach 0.9 s.
    EXPECT_TRUE(flamethrower->IsAnimationActivated());
    Frames(2, 0.1);
    EXPECT_FALSE(flamethrower->IsAnimationActivated());
    EXPECT_EQ(stopped, 1);
}

} // namespace
