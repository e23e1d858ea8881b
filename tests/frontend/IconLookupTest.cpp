/*
 * Checks that the icon names in the built-in body, modifier and armory tables, and the kill
 * feed's, lead to registered sprites, and that the ability fan shows them. The first test looks
 * each name up directly. The second passes the names of abilities 6 to 10 through a fan button and
 * compares the sprite that lands on its image. Both register the battle icons before the first
 * lookup, as the names are resolved against that registry.
 */
#include "battle/IArmoryProvider.h"
#include "core/ResourcesManager.h"
#include "core/tables/ArmoryDataConfig.h"
#include "core/tables/BodiesDataConfig.h"
#include "core/tables/ModifiersDataConfig.h"
#include "engine/Handle.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/render/SpriteRegistry.h"
#include "engine/ui/Image.h"
#include "frontend/controls/AbilitiesFunButton.h"
#include "frontend/ui/BattleIcons.h"

#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Every icon name that a table hands to a screen, with where it came from.
std::vector<std::pair<std::string, std::string>> IconNamesOfTheTables() {
    // The first of each pair is the icon name, the second says where it came from, for the failure
    // message.
    std::vector<std::pair<std::string, std::string>> names;
    const auto bodies = BodiesDataConfig::CreateBuiltIn();
    const auto modifiers = ModifiersDataConfig::CreateBuiltIn();
    const auto armories = ArmoryDataConfig::CreateBuiltIn();
    for (const auto& [id, body] : *bodies) {
        names.emplace_back(body->iconName, "body " + std::to_string(id));
    }
    for (const auto& [id, modifier] : *modifiers) {
        names.emplace_back(modifier->iconName, "modifier " + std::to_string(id));
    }
    for (const auto& [id, armory] : *armories) {
        // An armory row without an icon is left out unless it is an ability. An ability with an
        // empty name stays in, so the test fails on it: an empty name at id 7 is reported, at id 3
        // it is passed over.
        if (!armory->IconName.empty() || (id >= 6 && id <= 10)) { // abilities are 6 to 10
            names.emplace_back(armory->IconName, "armory " + std::to_string(id));
        }
    }
    names.emplace_back(BattleIcons::KillIcon, "kill feed");
    return names;
}

TEST(IconLookupTest, EveryIconThatATableNamesIsFoundUnderItsName) {
    BattleIcons::Register();
    for (const auto& [name, source] : IconNamesOfTheTables()) {
        std::string where = source;
        where += ": \"" + name + "\"";
        SCOPED_TRACE(where);
        EXPECT_FALSE(name.empty());
        const engine::Sprite* sprite = ResourcesManager::GetSprite(name);
        // Stops the test here, because the next line reads the sprite.
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->Name(), name);
        // The second way to look an icon up must give a real sprite as well, not the placeholder.
        EXPECT_FALSE(engine::SpriteRegistry::Shared().IsMissing(ResourcesManager::GetIcon(name)));
    }
}

// An ability as the fan sees it, named like a row of the armory table.
class NamedAbility final : public engine::HandleTarget, public IArmoryProvider {
public:
    // Only the icon name varies; the other answers are fixed, so a difference on the button comes
    // from the name.
    explicit NamedAbility(std::string icon) : icon_(std::move(icon)) {}
    std::string GetIconName() const override { return icon_; }
    std::int32_t GetCellId() const override { return 1; }
    bool IsIndicatorActive() const override { return false; }
    bool PassObstacles() const override { return false; }
    std::int32_t GetOrderNumber() const override { return 0; }
    float GetArmoryActivityProgress() const override { return 1.0F; }
    ArmoryFireType GetFireType() const override { return ArmoryFireType{}; }
    void SetArmoryActivityProgress(float) override {}
    void SwitchArmoryBusyState() override {}

private:
    std::string icon_;
};

// The fan test builds objects and needs a scene; the lookup test above does without one.
class FanIconTest : public SceneFixture {};

TEST_F(FanIconTest, TheFanShowsTheAbilitysOwnIconAndAMissingOneAsThePlaceholder) {
    BattleIcons::Register();
    engine::SceneObject* buttonObject = engine::Scene::Current().CreateObject("Button");
    engine::SceneObject* iconObject = engine::Scene::Current().CreateObject("Icon", buttonObject);
    auto* icon = iconObject->AddComponent<engine::Image>();
    auto* button = buttonObject->AddComponent<AbilitiesFunButton>();
    button->Icon = icon;

    const auto armories = ArmoryDataConfig::CreateBuiltIn();
    for (const auto& [id, armory] : *armories) {
        if (id < 6 || id > 10) {
            continue;
        }
        SCOPED_TRACE(armory->IconName);
        NamedAbility ability(armory->IconName);
        button->FillState(&ability);
        ASSERT_NE(icon->GetSprite(), nullptr);
        // Compares pointers: the image must hold the very sprite that the lookup returns.
        EXPECT_EQ(icon->GetSprite(), ResourcesManager::GetSprite(armory->IconName));
        // The ability ends with this pass of the loop, so the button is emptied while it still
        // exists.
        button->FillState(nullptr);
    }

    NamedAbility unknown("no_such_icon");
    button->FillState(&unknown);
    EXPECT_TRUE(engine::SpriteRegistry::Shared().IsMissing(icon->GetSprite()));
}

} // namespace
