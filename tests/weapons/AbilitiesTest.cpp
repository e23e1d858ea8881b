/*
 * Fires the abilities of armory rows 6 to 10 and checks the effect, its end and the cooldown that
 * follows. Mount puts a recording bug at the origin, makes it the local player and hangs the row's
 * armory under it; a test then fires with SemiShoot, moves time in steps of 0.02 s and looks up
 * the live object with Running. Effects are read from the bug (modifiers, opacity, damages,
 * unbinds) and broadcast ends from the outlet's list. Tests that mount several times clear the
 * registry before the next mount, because the shooter has the same id again.
 */
#include "tests/weapons/WeaponsFixture.h"

#include "weapons/armories/AbilityArmory.h"
#include "weapons/effects/ClipAnimator.h"
#include "weapons/effects/ParticleSystem.h"
#include "weapons/effects/TrailRenderer.h"
#include "weapons/objects/InvisibilityBullet.h"
#include "weapons/objects/SuicideBullet.h"
#include "weapons/objects/ToughBodyBullet.h"
#include "weapons/objects/ToxicSmokeBullet.h"
#include "weapons/objects/TurboBullet.h"

#include <cmath>
#include <map>
#include <utility>

namespace {

// A fake bug that also records what the abilities do to it.
class AbilityBug : public FakeBug {
public:
    // Counts calls instead of keeping a flag, so that a second press in the countdown can be told
    // from the first.
    int unbinds = 0;
    ::BodyType body = ::BodyType::Training;
    // Holds the last opacity given for a part. Reading a part that was never set inserts it with
    // 0.
    std::map<BodyPartType, float> opacity;

    void UnbindControls() override { ++unbinds; }
    ::BodyType BodyType() const override { return body; }
    // Values are merged: a part missing from the call keeps what an earlier call gave it.
    void SetPlayerOpacity(std::span<const std::pair<BodyPartType, float>> values) override {
        for (const auto& [part, value] : values) {
            opacity[part] = value;
        }
    }
};

// Counts the sent ends of one kind, so a test can tell a Deactivate from a Predeactivate in the
// same list. The record carries its state as an integer, hence the cast of the enum.
int Count(const std::vector<UArmoryObjectState>& ends, ArmoryObjectStateType kind) {
    int n = 0;
    for (const UArmoryObjectState& end : ends) {
        n += end.state() == static_cast<int>(kind) ? 1 : 0;
    }
    return n;
}

class AbilitiesTest : public WeaponsFixture {
protected:
    // Builds a bug with its body and collider and enters it in the fixture's list of bugs. The
    // list keeps the pointer, so a test that destroys a bug has to erase it from the list first.
    AbilityBug* MakeBug(ObjectId id, engine::Vector2 at) {
        engine::SceneObject* root = engine::Scene::Current().CreateObject("Bug");
        root->GetTransform().SetPosition({at.x, at.y, 0.0F});
        auto* bug = root->AddComponent<AbilityBug>();
        bug->id = std::move(id);
        root->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
        BodyCollider(*root, {}, 0.5F);
        bugs.push_back(bug);
        return bug;
    }
    // The ability of a row mounted on the client's own player at the origin, ready to fire.
    AbilityArmory* Mount(int row) {
        // The 7 is the client part of the id, the same one under which Running looks for fired
        // objects.
        shooter = MakeBug({7, 1}, {0.0F, 0.0F});
        // The lambda reads local at the time of the call, so a test can set local to null after
        // mounting and the shooter stops being this client's player.
        registry->LocalPlayer = [this]() -> IPlayerEnvironmentProvider* { return local; };
        local = shooter;
        const engine::Template* t =
            engine::TemplateRegistry::Find(ResourcesManager::ArmoryFolder, WeaponTemplates::ArmoryTemplateName(row));
        engine::SceneObject* made = t->Instantiate(&shooter->GetSceneObject());
        auto* armory = made->GetComponent<AbilityArmory>();
        armory->Activate(*shooter, *ArmoryDataConfig::GetStats(row), 1);
        // A mounted weapon takes no shot in its first 0.01 s; one step of 0.02 s gets past that.
        Step(1, 0.02);
        return armory;
    }
    // Finds the first live object of a kind among the ids given so far, or null if there is none.
    // Missing ids and objects of another kind both come out of the dynamic_cast as null and are
    // passed over.
    template <class Kind>
    Kind* Running() const {
        for (int i = 1; i <= registry->CurrentId(); ++i) {
            // The activity check matters because an ended object can still be found under its id
            // until the registry's next pass.
            if (auto* object = dynamic_cast<Kind*>(registry->Find({7, i})); object != nullptr && object->IsActive()) {
                return object;
            }
        }
        return nullptr;
    }

    AbilityBug* shooter = nullptr;
    IPlayerEnvironmentProvider* local = nullptr;
};

// Tough body: MagicTime 3 s, ReloadTime 15 s; the cooldown runs from the end of the effect.
TEST_F(AbilitiesTest, TheCooldownRunsFromTheEndOfTheEffectAndRefusedPressesChangeNothing) {
    AbilityArmory* ability = Mount(6);
    struct Row {
        double advance; // seconds stepped before the row
        bool press;
        int shots; // after the row
        bool running;
        float progress; // shown
    };
    // The rows share one ability, so their times add up. The effect has run 1.5 s (half of 3
    // left), then 2.0 s (a third left), and is over at 3.1 s. The cooldown is then about 0.1 s
    // old, 7.6 s after the next row (7.6 / 15 is about 0.5) and 15.2 s after the one that finds it
    // ready.
    const Row rows[] = {
        {0.0, false, 0, false, 1.0F},   // ready
        {0.0, true, 1, true, 1.0F},     // fired: the object marks the armory at once
        {1.5, false, 1, true, 0.5F},    // effect running, half left
        {0.5, true, 1, true, 1.0F / 3}, // a press during the effect is refused
        {1.1, false, 1, false, 0.0F},   // the effect ended: the cooldown starts at 0
        {7.5, true, 1, false, 0.5F},    // a press during the cooldown: nothing changes
        {7.6, false, 1, false, 1.0F},   // ready again
        {0.0, true, 2, true, 1.0F},     // and the next press fires
    };
    int index = 0;
    for (const Row& row : rows) {
        if (row.advance > 0.0) {
            // Rounded, not truncated: a quotient such as 7.6 / 0.02 may fall just below 380 and
            // would lose a step.
            Step(static_cast<int>(std::lround(row.advance / 0.02)), 0.02);
        }
        if (row.press) {
            // A full press and release; the shot attempt itself is SemiShoot, after the release.
            ability->OnWeaponFireOn();
            ability->OnWeaponFireOff();
            ability->SemiShoot();
        }
        EXPECT_EQ(shooter->shots, row.shots) << index;
        EXPECT_EQ(ability->IsEffectRunning(), row.running) << index;
        // The tolerance absorbs the start of the cooldown: 0.1 s of 15 s is 0.007, which still
        // passes as 0.
        EXPECT_NEAR(ability->GetArmoryActivityProgress(), row.progress, 0.02F) << index;
        ++index;
    }
}

TEST_F(AbilitiesTest, ToughBodyMakesTheOwnerImmuneOnItsClientPlaysTheExitClipLastAndBroadcastsItsEnd) {
    AbilityArmory* ability = Mount(6);
    ability->SemiShoot();
    auto* tough = Running<ToughBodyBullet>();
    ASSERT_NE(tough, nullptr);
    ASSERT_EQ(shooter->modifiers.size(), 1U);
    const StatsModifier& modifier = shooter->modifiers[0];
    EXPECT_EQ(modifier.modifierName, StatsModifierType::ACTIVE_IncreaseReceivedDamageCoef);
    // Compared with the 3 s of MagicTime itself; the step already taken in Mount is not added.
    EXPECT_FLOAT_EQ(modifier.endTime, 3.0F);
    // A change of -1 cancels a received damage coefficient of 1, which is what makes the owner
    // immune.
    EXPECT_FLOAT_EQ(modifier.GetValue(CharacteristicType::PLAYER_ReceivedDamageCoef), -1.0F);
    auto* clips = tough->bulletObject->GetComponent<ClipAnimator>();
    ASSERT_NE(clips, nullptr);
    // Taken from the clip, so the step counts below follow its length. With an exit clip of 0.5 s
    // the first wait is 120 steps (2.4 s), and ten more reach 2.6 s, past the start of the clip at
    // 2.5 s.
    const float exitLength = clips->LastClipLength();
    // Not yet out 0.1 s before the exit clip must start; out once it has.
    Step(static_cast<int>(std::lround((3.0 - exitLength - 0.1) / 0.02)), 0.02);
    EXPECT_FALSE(tough->IsOut());
    Step(10, 0.02);
    EXPECT_TRUE(tough->IsOut());
    EXPECT_EQ(clips->CurrentClip(), clips->clips.size() - 1);
    // Going out is not yet the end: the end is sent when the exit clip is over.
    EXPECT_EQ(Count(outlet.ends, ArmoryObjectStateType::Deactivate), 0);
    // The clip has already run for about 0.1 s, so its full length and two more steps pass the end
    // despite rounding.
    Step(static_cast<int>(std::lround(exitLength / 0.02)) + 2, 0.02);
    EXPECT_FALSE(tough->IsActive());
    EXPECT_EQ(Count(outlet.ends, ArmoryObjectStateType::Deactivate), 1);
}

TEST_F(AbilitiesTest, ToughBodyOfARemoteOwnerAddsNoModifier) {
    Mount(6);
    AbilityBug* remote = MakeBug({3, 1}, {2.0F, 0.0F});
    remote->owned = false;
    // Owner and sender are both client 3, since a received shot of this kind is refused if its
    // owner belongs to another client.
    PoolObject<ArmoryObjectData>* shot = Shot(6, {3, 1}, {2.0F, 0.0F}, {});
    shot->Original.SetId({3, 1});
    shot->Original.SetSenderId(3);
    registry->RegisterArmoryObject(shot, true);
    // Without this check a refused record would also leave the modifiers empty and the test would
    // pass for the wrong reason.
    ASSERT_NE(registry->Find({3, 1}), nullptr);
    EXPECT_TRUE(remote->modifiers.empty());
}

TEST_F(AbilitiesTest, TurboSpeedsTheOwnerAndItsTrailFallsToNothingOverTheLastPartOfTheEffect) {
    AbilityArmory* ability = Mount(8);
    ability->SemiShoot();
    auto* turbo = Running<TurboBullet>();
    ASSERT_NE(turbo, nullptr);
    ASSERT_EQ(shooter->modifiers.size(), 1U);
    EXPECT_EQ(shooter->modifiers[0].modifierName, StatsModifierType::ACTIVE_IncreaseMovementSpeed);
    EXPECT_FLOAT_EQ(shooter->modifiers[0].GetValue(CharacteristicType::PLAYER_MovementSpeed), 1.3F);
    auto* trail = turbo->bulletObject->GetComponent<TrailRenderer>();
    // Read before the first step, while the trail still has its full length.
    const float full = trail->Time;
    ASSERT_GT(full, 0.0F);
    // 2 s in all; the trail keeps its length for 1.4 s, then shortens over 0.6 s.
    Step(69, 0.02);
    EXPECT_FALSE(turbo->IsOut());
    EXPECT_FLOAT_EQ(trail->Time, full);
    // Now at 84 steps, 1.68 s: 0.28 of the 0.6 s are gone and about 53 % of the length is left,
    // within the tolerance around half. Fourteen more steps give 1.96 s and about 7 %, and the
    // last four pass the end at 2 s.
    Step(15, 0.02);
    EXPECT_TRUE(turbo->IsOut());
    EXPECT_NEAR(trail->Time, full * 0.5F, full * 0.05F);
    Step(14, 0.02);
    EXPECT_LT(trail->Time, full * 0.1F);
    Step(4, 0.02);
    EXPECT_FALSE(turbo->IsActive());
    EXPECT_EQ(Count(outlet.ends, ArmoryObjectStateType::Deactivate), 1);
    // The pooled template gets its length back for the next use.
    EXPECT_FLOAT_EQ(trail->Time, full);
}

// Start fade 0.5 s, then Idle: moves and hits shorten the 10 s only while Idle.
TEST_F(AbilitiesTest, InvisibilityIsShortenedByMovesAndHitsOnlyWhileItHolds) {
    AbilityArmory* ability = Mount(9);
    ability->SemiShoot();
    auto* invisibility = Running<InvisibilityBullet>();
    ASSERT_NE(invisibility, nullptr);
    EXPECT_TRUE(shooter->IsInvisible());
    // These moves and the hit below fall into the start fade, so they must leave the 10 s
    // untouched.
    for (int i = 0; i < 25; ++i) {
        shooter->PlayerMove().Invoke();
    }
    shooter->PlayerReceivedDamage().Invoke();
    EXPECT_DOUBLE_EQ(invisibility->Duration(), 10.0);
    // 30 steps are 0.6 s, just past the fade of 0.5 s.
    Step(30, 0.02);
    ASSERT_EQ(invisibility->CurrentState(), ArmoryObject::state::Idle);
    for (int i = 0; i < 25; ++i) {
        shooter->PlayerMove().Invoke();
    }
    // The 25 moves take off 1 s together, 0.04 s a move, and the hit below takes 0.3 s. Duration
    // is the whole length and not the time left, as the 0.6 s already elapsed do not show in it.
    EXPECT_NEAR(invisibility->Duration(), 9.0, 1e-6);
    shooter->PlayerReceivedDamage().Invoke();
    EXPECT_NEAR(invisibility->Duration(), 8.7, 1e-6);
}

TEST_F(AbilitiesTest, AShotOfTheInvisibleOwnerEndsItAtOnceWithoutAFadeAndTheListenersLeave) {
    AbilityArmory* ability = Mount(9);
    ability->SemiShoot();
    auto* invisibility = Running<InvisibilityBullet>();
    ASSERT_NE(invisibility, nullptr);
    Step(30, 0.02);
    EXPECT_NEAR(shooter->opacity[BodyPartType::BodyAndInterface], 0.3F, 0.01F);
    // Raises the owner's shot event directly, so no second weapon is needed.
    shooter->PlayerShoot().Invoke();
    EXPECT_FALSE(invisibility->IsActive());
    EXPECT_FALSE(shooter->IsInvisible());
    EXPECT_EQ(Count(outlet.ends, ArmoryObjectStateType::Deactivate), 1);
    // A Predeactivate would announce a closing fade; an end by a shot skips that phase.
    EXPECT_EQ(Count(outlet.ends, ArmoryObjectStateType::Predeactivate), 0);
    // With no fade to bring the bug back, the end itself has to restore full opacity, for the
    // shadow too.
    EXPECT_FLOAT_EQ(shooter->opacity[BodyPartType::BodyAndInterface], 1.0F);
    EXPECT_FLOAT_EQ(shooter->opacity[BodyPartType::Shadow], 1.0F);
    // A handler left on the owner's events would go on calling an object that has ended.
    EXPECT_EQ(shooter->PlayerShoot().ListenerCount(), 0U);
    EXPECT_EQ(shooter->PlayerMove().ListenerCount(), 0U);
    EXPECT_EQ(shooter->PlayerReceivedDamage().ListenerCount(), 0U);
    EXPECT_FALSE(ability->IsEffectRunning());
}

// The owner's own player sees its bug at the parts' minimum; anybody else sees it vanish.
TEST_F(AbilitiesTest, InvisibilityFadesToTheMinimumForTheOwnersPlayerAndToNothingForOthers) {
    for (bool own : {true, false}) {
        AbilityArmory* ability = Mount(9);
        if (!own) {
            // Has to come after Mount, which makes the shooter the local player, and before the
            // shot.
            local = nullptr;
        }
        ability->SemiShoot();
        Step(30, 0.02);
        EXPECT_NEAR(shooter->opacity[BodyPartType::BodyAndInterface], own ? 0.3F : 0.0F, 0.01F) << own;
        EXPECT_NEAR(shooter->opacity[BodyPartType::Weapon], own ? 0.3F : 0.0F, 0.01F) << own;
        // The shadow's minimum is 0, so it vanishes even for the owner's own player.
        EXPECT_NEAR(shooter->opacity[BodyPartType::Shadow], 0.0F, 0.01F) << own;
        registry->ClearData();
    }
}

TEST_F(AbilitiesTest, AnInvisibleOwnerIsNeitherHitNorSplashed) {
    AbilityArmory* ability = Mount(9);
    ability->SemiShoot();
    Step(1, 0.02);
    // The shot starts 3 below the shooter and its direction of 3 up leads to the shooter's
    // position, so only the invisibility keeps it from hitting. Its owner id differs from the
    // shooter's.
    registry->RegisterArmoryObject(Shot(2, {7, 9}, {0.0F, -3.0F}, {0.0F, 3.0F}), false);
    Step(60, 0.02);
    EXPECT_TRUE(shooter->damages.empty());
}

TEST_F(AbilitiesTest, TheSelfDestructSplashesAroundKillsItsOwnerAndSendsNoEnd) {
    AbilityArmory* ability = Mount(10);
    // One bug on either side of the blast's reach: at a distance of 3 it takes about 250 damage,
    // at 7 none.
    AbilityBug* near = MakeBug({3, 1}, {3.0F, 0.0F});
    AbilityBug* far = MakeBug({3, 2}, {7.0F, 0.0F});
    ability->SemiShoot();
    // Controls are released at the press, before any of the countdown has passed.
    EXPECT_EQ(shooter->unbinds, 1);
    Step(60, 0.02);
    ASSERT_EQ(near->damages.size(), 1U);
    EXPECT_NEAR(near->damages[0], 250.0F, 2.0F);
    EXPECT_TRUE(far->damages.empty());
    ASSERT_EQ(shooter->damages.size(), 1U);
    // The owner takes a fixed amount, not one that depends on distance.
    EXPECT_FLOAT_EQ(shooter->damages[0], SuicideBullet::OwnerDamage);
    EXPECT_TRUE(outlet.ends.empty());
    EXPECT_EQ(outlet.shots.size(), 1U);
}

TEST_F(AbilitiesTest, ASecondPressDuringTheCountdownOnlyUnbindsAgain) {
    AbilityArmory* ability = Mount(10);
    ability->SemiShoot();
    // 0.2 s, well inside the countdown.
    Step(10, 0.02);
    ability->SemiShoot();
    EXPECT_EQ(shooter->shots, 1);
    EXPECT_EQ(shooter->unbinds, 2);
}

TEST_F(AbilitiesTest, AnOwnerKilledDuringTheCountdownGivesNoBlastAndReleasesTheArmory) {
    AbilityArmory* ability = Mount(10);
    // At a distance of 2 this bug is closer than the one the blast hits at 3, so an explosion
    // would show in its damages.
    AbilityBug* near = MakeBug({3, 1}, {2.0F, 0.0F});
    ability->SemiShoot();
    auto* suicide = Running<SuicideBullet>();
    ASSERT_NE(suicide, nullptr);
    Step(10, 0.02);
    shooter->health = 0.0F;
    Step(2, 0.02);
    EXPECT_FALSE(suicide->IsActive());
    // Released: the (one-second) cooldown runs and the next press fires.
    EXPECT_FALSE(ability->IsEffectRunning());
    EXPECT_LT(ability->GetArmoryActivityProgress(), 0.1F);
    // 1.2 s cover both the moment when the blast would have come and the one-second cooldown, so
    // the next press can fire.
    Step(60, 0.02);
    EXPECT_FALSE(suicide->Exploded());
    EXPECT_TRUE(near->damages.empty());
    ability->SemiShoot();
    EXPECT_EQ(shooter->shots, 2);
}

// The registry's clearing, a received end and a repeated end each release the armory once.
TEST_F(AbilitiesTest, AnAbilityIsReleasedExactlyOnceWhateverEndsIt) {
    enum class How { Clear, Received, Twice };
    const std::pair<int, How> cases[] = {{6, How::Clear}, {8, How::Received}, {9, How::Twice}};
    for (const auto& [row, how] : cases) {
        AbilityArmory* ability = Mount(row);
        ability->SemiShoot();
        ASSERT_TRUE(ability->IsEffectRunning()) << row;
        // Nothing has been fired since the ability, so the newest id is its own.
        const ObjectId id{7, registry->CurrentId()};
        auto* object = dynamic_cast<AbilityObject*>(registry->Find(id));
        ASSERT_NE(object, nullptr);
        switch (how) {
        case How::Clear:
            registry->ClearData();
            break;
        case How::Received:
            registry->ChangeArmoryObjectState(End(id, ArmoryObjectStateType::Deactivate), true);
            break;
        case How::Twice:
            object->Deactivate();
            break;
        }
        EXPECT_FALSE(ability->IsEffectRunning()) << row;
        // In all three cases the object is ended once more; the armory must neither start running
        // again nor lose its cooldown. After ClearData this relies on the pooled object staying
        // alive.
        object->Deactivate();
        Step(1, 0.02);
        EXPECT_FALSE(ability->IsEffectRunning()) << row;
        EXPECT_LT(ability->GetArmoryActivityProgress(), 0.1F) << row;
        registry->ClearData();
    }
}

// A body change destroys the armory while its effect runs: the object goes on without it.
TEST_F(AbilitiesTest, AnAbilityWhoseArmoryIsDestroyedRunsOnAndEndsAsUsual) {
    AbilityArmory* ability = Mount(6);
    ability->SemiShoot();
    auto* tough = Running<ToughBodyBullet>();
    ASSERT_NE(tough, nullptr);
    // Stands for the body change. From here on the test looks at the object and not at the armory.
    ability->Deactivate();
    // 4 s, past the 3 s of the effect.
    Step(200, 0.02);
    EXPECT_FALSE(tough->IsActive());
    EXPECT_EQ(Count(outlet.ends, ArmoryObjectStateType::Deactivate), 1);
}

TEST_F(AbilitiesTest, AnOwnerThatLeavesEndsTheOwnerBoundKindsWithABroadcastEnd) {
    for (int row : {6, 8, 9}) {
        AbilityArmory* ability = Mount(row);
        ability->SemiShoot();
        // Makes the count below cover this row alone.
        outlet.ends.clear();
        // Erased before the object is destroyed, so the list of bugs holds no dangling pointer
        // during the steps.
        std::erase(bugs, shooter);
        engine::Scene::Current().Destroy(&shooter->GetSceneObject());
        Step(2, 0.02);
        EXPECT_EQ(Count(outlet.ends, ArmoryObjectStateType::Deactivate), 1) << row;
        registry->ClearData();
    }
}

// The cloud is almost transparent for a bug that sees through smoke; its cooldown starts at the
// end of the effect while the last smoke fades, and no end is ever sent.
TEST_F(AbilitiesTest, SmokeIsDrawnAtTenPercentForInfectedAndTerminatorPlayersOnly) {
    struct Case {
        ::BodyType body;
        float opacity;
    };
    const Case cases[] = {{::BodyType::Infected, 0.1F}, {::BodyType::Terminator, 0.1F}, {::BodyType::Armored, 1.0F}};
    for (const Case& c : cases) {
        AbilityArmory* ability = Mount(7);
        // The body is set before the shot, and the opacity is checked without a step in between,
        // so it is chosen when the cloud is made.
        shooter->body = c.body;
        ability->SemiShoot();
        auto* smoke = Running<ToxicSmokeBullet>();
        ASSERT_NE(smoke, nullptr);
        EXPECT_FLOAT_EQ(smoke->SmokeOpacity(), c.opacity);
        // The value must also reach the particles, as the alpha of their start colour.
        EXPECT_FLOAT_EQ(smoke->bulletObject->GetComponent<ParticleSystem>()->StartColor.a, c.opacity);
        registry->ClearData();
    }
}

TEST_F(AbilitiesTest, TheSmokeStopsAfterHalfItsTimeStartsTheCooldownAtItsEndAndEndsSilently) {
    AbilityArmory* ability = Mount(7);
    ability->SemiShoot();
    auto* smoke = Running<ToxicSmokeBullet>();
    ASSERT_NE(smoke, nullptr);
    // The effect lasts 8 s and emission half of that: 195 steps are 3.9 s and 205 are 4.1 s. At
    // 405 steps, 8.1 s, the effect is finished and the cooldown has begun.
    Step(195, 0.02);
    EXPECT_FALSE(smoke->IsOut());
    Step(10, 0.02);
    EXPECT_TRUE(smoke->IsOut());
    Step(200, 0.02);
    EXPECT_TRUE(smoke->IsFinished());
    EXPECT_FALSE(ability->IsEffectRunning());
    EXPECT_LT(ability->GetArmoryActivityProgress(), 0.1F);
    // Being finished and being inactive are two moments: the object lives on after the effect
    // until its last smoke has faded, here within 6 s more.
    Step(300, 0.02);
    EXPECT_FALSE(smoke->IsActive());
    EXPECT_TRUE(outlet.ends.empty());
}

} // namespace
