/*
 * Checks the registered weapon, shot and effect templates against the armory table: ids, concrete
 * kinds, start points, bodies, masks, trigger lengths, flight paths and the return of effects to
 * the pool. The fixture registers the templates and loads the resources before a test body runs,
 * so the tests only look templates up through ResourcesManager and inspect them. The effects test
 * goes further: it takes instances from the pool and runs the clock to see them come back. A
 * change to a table row, a template or its art has to keep all three in step, or a test here
 * fails.
 */
#include "tests/weapons/WeaponsFixture.h"

#include "core/tools/KestuPoolObject.h"
#include "engine/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/world/SpriteRenderer.h"
#include "weapons/armories/ArmoryAcidgun.h"
#include "weapons/armories/ArmoryFlamethrower.h"
#include "weapons/armories/ArmoryInvisibility.h"
#include "weapons/armories/ArmoryMachinegun.h"
#include "weapons/armories/ArmoryRocket.h"
#include "weapons/armories/ArmoryRocketgrad.h"
#include "weapons/armories/ArmorySniperRiffle.h"
#include "weapons/armories/ArmorySuicide.h"
#include "weapons/armories/ArmoryToughBody.h"
#include "weapons/armories/ArmoryToxicSmoke.h"
#include "weapons/armories/ArmoryTurbo.h"
#include "weapons/armories/ArmoryTurel.h"
#include "weapons/effects/ParticleEffectTimeChecker.h"
#include "weapons/effects/ParticleSystem.h"
#include "weapons/objects/AcidBullet.h"
#include "weapons/objects/AcidBulletBurn.h"
#include "weapons/objects/CurlyRocket.h"
#include "weapons/objects/FireBullet.h"
#include "weapons/objects/FireBulletBurn.h"
#include "weapons/objects/SimpleBullet.h"
#include "weapons/objects/SimpleRocket.h"

#include <functional>
#include <typeinfo>

namespace {

using WeaponTemplatesTest = WeaponsFixture;

// Every row of the table mounts: the kind of its row, found by the id the seam looks for.
TEST_F(WeaponTemplatesTest, EveryTableRowHasAnArmoryTemplateOfItsKind) {
    struct Case {
        int id;
        // A type_info cannot be copied, so the row holds a reference; the object behind typeid
        // lives as long as the program.
        const std::type_info& kind;
        std::size_t startPoints;
    };
    const Case cases[] = {
        {0, typeid(ArmoryMachinegun), 1},   {1, typeid(ArmoryFlamethrower), 1}, {2, typeid(ArmoryRocket), 1},
        {3, typeid(ArmorySniperRiffle), 1}, {4, typeid(ArmoryAcidgun), 1},      {5, typeid(ArmoryRocketgrad), 3},
        {6, typeid(ArmoryToughBody), 0},    {7, typeid(ArmoryToxicSmoke), 0},   {8, typeid(ArmoryTurbo), 0},
        {9, typeid(ArmoryInvisibility), 0}, {10, typeid(ArmorySuicide), 0},     {11, typeid(ArmoryTurel), 2}};
    for (const Case& c : cases) {
        IMountedArmory* found = nullptr;
        // The search goes through the components themselves instead of asking for an id, so it
        // also works for armories of different classes. It does not stop at a match: if two
        // components carried the same id, the last one would be checked.
        for (const auto& handle : ResourcesManager::Armory()) {
            for (const auto& component : handle->Components()) {
                auto* mounted = dynamic_cast<IMountedArmory*>(component.get());
                if (mounted != nullptr && mounted->ArmoryId() == c.id) {
                    found = mounted;
                }
            }
        }
        // Has to be an assertion that ends the test, because the lines below dereference the
        // pointer.
        ASSERT_NE(found, nullptr) << c.id;
        // typeid gives the runtime class only for a reference to a polymorphic object, not for a
        // pointer. The comparison is exact, so a class derived from the expected kind would fail.
        const IMountedArmory& held = *found;
        EXPECT_EQ(typeid(held), c.kind) << c.id;
        // Casts across from the interface to the Armory base, where the start points are. Rows 6
        // to 10 expect none, row 5 expects three and row 11 two.
        EXPECT_EQ(dynamic_cast<Armory*>(found)->BulletStartObject.size(), c.startPoints) << c.id;
    }
}

TEST_F(WeaponTemplatesTest, AWeaponsStartPointsSitAtItsSpritesMuzzle) {
    // Row 3 is the sniper, so both the muzzle offset and the sprite are looked up under that
    // weapon's art names.
    auto* gun = ResourcesManager::GetArmory<Armory>(3);
    ASSERT_NE(gun, nullptr);
    ASSERT_EQ(gun->BulletStartObject.size(), 1U);
    EXPECT_FLOAT_EQ(gun->BulletStartObject[0]->GetTransform().LocalPosition().y, BugArt::WeaponMuzzle("sniper"));
    auto* sprite = gun->GetSceneObject().GetComponentInChildren<engine::SpriteRenderer>(true);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetSprite(), BugArt::Find("weapon_sniper"));
}

// Each object id of the table makes its kind; shots sit on the shots' layer with the obstacle and
// player masks; bodies are dynamic so that static walls and kinematic bugs meet them.
TEST_F(WeaponTemplatesTest, EveryObjectIdHasATemplateOfItsKindWithBodyAndMasks) {
    struct Case {
        int id;
        const std::type_info& kind;
        // False for the two burn objects, which are expected to have no collider at all.
        bool trigger;
    };
    // These are object ids, not table rows. Ids 0 and 13 share one class, so the kind alone does
    // not tell them apart.
    const Case cases[] = {{0, typeid(SimpleBullet), true},     {1, typeid(FireBullet), true},
                          {2, typeid(SimpleRocket), true},     {3, typeid(AcidBullet), true},
                          {4, typeid(CurlyRocket), true},      {11, typeid(FireBulletBurn), false},
                          {12, typeid(AcidBulletBurn), false}, {13, typeid(SimpleBullet), true}};
    for (const Case& c : cases) {
        ArmoryObject* object = ResourcesManager::GetArmoryObjects<ArmoryObject>(c.id);
        ASSERT_NE(object, nullptr) << c.id;
        const ArmoryObject& held = *object;
        EXPECT_EQ(typeid(held), c.kind) << c.id;
        EXPECT_NE(object->GetComponent<KestuPoolObject>(), nullptr) << c.id;
        EXPECT_NE(object->bulletObject, nullptr) << c.id;
        EXPECT_EQ(object->obstacles, BattleLayers::ObstaclesMask) << c.id;
        EXPECT_EQ(object->players, BattleLayers::PlayersMask) << c.id;
        auto* collider = object->GetComponent<engine::Collider2D>();
        // Compares two booleans, so an unexpected collider fails just as a missing one does.
        EXPECT_EQ(collider != nullptr, c.trigger) << c.id;
        if (collider != nullptr) {
            EXPECT_TRUE(collider->IsTrigger()) << c.id;
            EXPECT_EQ(object->GetSceneObject().Layer(), BattleLayers::ArmoryObjects) << c.id;
            auto* body = object->GetComponent<engine::Rigidbody2D>();
            ASSERT_NE(body, nullptr) << c.id;
            EXPECT_EQ(body->BodyType(), engine::RigidbodyType2D::Dynamic) << c.id;
        }
    }
}

// A sensor has no continuous collision: a bullet's trigger must be as long as its travel in one
// physics step, or it can pass a bug or a thin wall between two steps.
TEST_F(WeaponTemplatesTest, StraightBulletTriggersCoverTheirTravelPerPhysicsStep) {
    // These are table rows; the object to measure comes from the row's ArmoryObjectId, which need
    // not equal the row number.
    for (const int row : {0, 3, 11}) {
        const auto data = ArmoryDataConfig::GetStats(row);
        // Range over fly time is the speed, and speed times the fixed step is the distance covered
        // in one step. With a range of 10 and a fly time of 0.5 s, the speed is 20 units per
        // second, so a step of 0.02 s covers 0.4 units and the box must be at least that long.
        const float travel = data->GetStat(CharacteristicType::ARMORY_Range) /
                             data->GetStat(CharacteristicType::ARMORY_FlyTime) * engine::Time::FixedDeltaTime();
        auto* object = ResourcesManager::GetArmoryObjects<ArmoryObject>(data->ArmoryObjectId);
        auto* box = object->GetComponent<engine::BoxCollider2D>();
        ASSERT_NE(box, nullptr) << row;
        EXPECT_GE(box->Size().y, travel) << row;
    }
    // Bullets and rockets differ in shape, which the bots' crossfire rule compares.
    EXPECT_EQ(ResourcesManager::GetArmoryObjects<ArmoryObject>(2)->GetComponent<engine::BoxCollider2D>(), nullptr);
}

TEST_F(WeaponTemplatesTest, TheSalvoCarriesAPathForEveryIndexItsArmoryDraws) {
    auto* rocket = ResourcesManager::GetArmoryObjects<CurlyRocket>(4);
    ASSERT_NE(rocket, nullptr);
    const float emitters = ArmoryDataConfig::GetStats(5)->GetStat(CharacteristicType::ARMORY_EmittersCount);
    // One path fewer than the number of emitters is enough: 4 emitters need at least 3 paths. With
    // zero emitters the unsigned subtraction would wrap to a huge number and the assertion would
    // fail.
    ASSERT_GE(rocket->paths.size(), static_cast<std::size_t>(emitters) - 1U);
    for (const auto& path : rocket->paths) {
        EXPECT_FALSE(path.path.empty());
    }
}

// Nothing else ends a pooled effect: each one carries particles that run out and the watcher.
TEST_F(WeaponTemplatesTest, EveryEffectOfAShotPlaysOnceAndGoesBackToThePool) {
    // Templates shared between shots are not filtered out, so one may be tested more than once.
    // The expected count of 1 then also shows that the second run took the pooled instance instead
    // of adding another.
    std::vector<const engine::Template*> effects;
    for (int id : {0, 1, 2, 3, 4, 11, 12, 13}) {
        ArmoryObject* object = ResourcesManager::GetArmoryObjects<ArmoryObject>(id);
        for (const engine::Template* effect : {object->startEffect, object->endEffect}) {
            if (effect != nullptr) {
                effects.push_back(effect);
            }
        }
    }
    // Without this, the loop below would pass with nothing to check.
    ASSERT_FALSE(effects.empty());
    for (const engine::Template* effect : effects) {
        KestuPoolObject* made = pool->Create(*effect, {}, engine::Quaternion::Identity());
        ASSERT_NE(made, nullptr) << effect->Name();
        ASSERT_NE(made->GetComponent<ParticleSystem>(), nullptr) << effect->Name();
        ASSERT_NE(made->GetComponent<ParticleEffectTimeChecker>(), nullptr) << effect->Name();
        // 40 frames of 0.1 s give an effect 4 seconds to run out and be pooled again; a longer one
        // would fail the count below.
        Frames(40, 0.1);
        EXPECT_EQ(pool->PooledCount(*effect), 1U) << effect->Name();
    }
}

} // namespace
