#include "tests/weapons/WeaponsFixture.h"

#include "engine/Animator.h"
#include "engine/Random.h"
#include "engine/world/SpriteRenderer.h"
#include "weapons/armories/ArmoryRocketgrad.h"

#include <set>

namespace {

// The armory template of a row mounted on a bug at the origin, fired through the real registry.
class WeaponShotAnimationTest : public WeaponsFixture {
protected:
    Armory* Mount(int row) {
        shooter = Bug({7, 1}, {0.0F, 0.0F});
        const engine::Template* t =
            engine::TemplateRegistry::Find(ResourcesManager::ArmoryFolder, WeaponTemplates::ArmoryTemplateName(row));
        engine::SceneObject* made = t->Instantiate(&shooter->GetSceneObject());
        auto* armory = made->GetComponent<Armory>();
        armory->Activate(*shooter, *ArmoryDataConfig::GetStats(row), 0);
        sprite = made->Find("Sprite");
        return armory;
    }
    // One attempt of either fire type, as the player makes it.
    static void Fire(Armory& gun) {
        gun.OnWeaponFireOn();
        gun.AutomaticShoot();
        gun.OnWeaponFireOff();
        gun.SemiShoot();
    }
    std::vector<float> FlashAlphas() const {
        std::vector<float> alphas;
        for (std::size_t i = 0; i < sprite->ChildCount(); ++i) {
            const engine::SceneObject* child = sprite->GetChild(i);
            if (child->Name() == "MuzzleFlash") {
                alphas.push_back(child->GetComponent<engine::SpriteRenderer>()->GetColor().a);
            }
        }
        return alphas;
    }
    FakeBug* shooter = nullptr;
    engine::SceneObject* sprite = nullptr;
};

// Each weapon kicks back with its flash lit right after a shot and is at rest again once it played.
TEST_F(WeaponShotAnimationTest, AShotKicksTheWeaponBackAndFlashesItsMuzzle) {
    for (int row : {0, 2, 3, 4, 11}) {
        Armory* gun = Mount(row);
        ASSERT_NE(sprite, nullptr) << row;
        ASSERT_NE(gun->animator.Get(), nullptr) << row;
        Frame(0.02);
        EXPECT_EQ(gun->animator->CurrentState(), "Idle") << row;
        EXPECT_EQ(FlashAlphas(), std::vector<float>{0.0F}) << row;
        Fire(*gun);
        ASSERT_EQ(shooter->shots, 1) << row;
        Frame(0.02);
        EXPECT_EQ(gun->animator->CurrentState(), "Shot") << row;
        EXPECT_LT(sprite->GetTransform().LocalPosition().y, -0.01F) << row;
        ASSERT_EQ(FlashAlphas().size(), 1U) << row;
        EXPECT_GT(FlashAlphas()[0], 0.5F) << row;
        Frames(10, 0.02);
        EXPECT_EQ(gun->animator->CurrentState(), "Idle") << row;
        EXPECT_FLOAT_EQ(sprite->GetTransform().LocalPosition().y, 0.0F) << row;
        EXPECT_EQ(FlashAlphas(), std::vector<float>{0.0F}) << row;
        gun->Deactivate();
        Frame(0.02);
    }
}

// The salvo lights the tube column of its "Shift" only, and every column gets its turn.
TEST_F(WeaponShotAnimationTest, TheSalvosShiftPicksTheTubeColumnThatFires) {
    auto* salvo = dynamic_cast<ArmoryRocketgrad*>(Mount(5));
    ASSERT_NE(salvo, nullptr);
    engine::Random::Seed(11);
    const double reload = salvo->GetStat(CharacteristicType::ARMORY_ReloadTime);
    Frame(0.02);
    std::set<int> columns;
    for (int i = 0; i < 12; ++i) {
        Fire(*salvo);
        ASSERT_EQ(shooter->shots, i + 1);
        Frame(0.02);
        const std::vector<float> alphas = FlashAlphas();
        ASSERT_EQ(alphas.size(), 3U);
        const int shift = salvo->Shift();
        ASSERT_GE(shift, 0);
        ASSERT_LT(shift, 3);
        columns.insert(shift);
        for (int column = 0; column < 3; ++column) {
            if (column == shift) {
                EXPECT_GT(alphas[static_cast<std::size_t>(column)], 0.5F) << i;
            } else {
                EXPECT_EQ(alphas[static_cast<std::size_t>(column)], 0.0F) << i << " column " << column;
            }
        }
        Frame(reload);
    }
    EXPECT_EQ(columns.size(), 3U);
}

// Abilities have no weapon sprite and so no animator.
TEST_F(WeaponShotAnimationTest, AnAbilityHasNoShotAnimation) {
    for (int row : {6, 7, 8, 9, 10}) {
        Armory* ability = Mount(row);
        EXPECT_EQ(sprite, nullptr) << row;
        EXPECT_EQ(ability->animator.Get(), nullptr) << row;
    }
}

} // namespace
