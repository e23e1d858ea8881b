/*
 * Checks how ResourcesManager finds prototypes, sprites, maps and texts once LoadResources has
 * gone through what was registered. Templates and sprites are registered first, then loaded, then
 * looked up by class, type number or name. A failed lookup gives null, or an empty string for a
 * text, and does not throw. The prototypes live in the current scene, so a lookup must also cope
 * with that scene being gone.
 */
#include "core/ResourcesManager.h"
#include "engine/Component.h"
#include "engine/Template.h"
#include "engine/render/SdlHandles.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRegistry.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace {

// The pair differs by inheritance alone, to show that a lookup for the base class does not return
// an object of the derived class.
class PlayerBase : public engine::Component {};
class DerivedPlayer : public PlayerBase {};

// GetSkin compares its argument with this number, so two templates can share a type and compete
// for it.
struct Skin : public engine::Component {
    int type = 0;
};

class ResourcesManagerTest : public SceneFixture {
protected:
    void TearDown() override {
        // The loaded prototypes and the global template registry are emptied before the base
        // fixture takes down its scene, so nothing registered here reaches the next test.
        ResourcesManager::UnloadResources();
        engine::TemplateRegistry::Clear();
        SceneFixture::TearDown();
    }
};

TEST_F(ResourcesManagerTest, LookUpsMatchExactClassesAndNames) {
    EXPECT_EQ(ResourcesManager::GetPlayer<DerivedPlayer>(), nullptr); // nothing before loading
    engine::TemplateRegistry::Register("Players", "Derived",
                                       [](engine::SceneObject& root) { root.AddComponent<DerivedPlayer>(); });
    engine::TemplateRegistry::Register("Bodies", "SkinA",
                                       [](engine::SceneObject& root) { root.AddComponent<Skin>()->type = 2; });
    engine::TemplateRegistry::Register("Bodies", "SkinB",
                                       [](engine::SceneObject& root) { root.AddComponent<Skin>()->type = 2; });
    // The pointer is kept to show that GetSprite returns this very sprite. It is found by "Heal",
    // the last part of the path, and the case must match.
    const engine::Sprite* heal =
        engine::SpriteRegistry::Shared().Register("Sprites/Icons/Heal", engine::MakeRgbaSurface(4, 4));
    // All registrations come before this call, because loading turns the templates known at that
    // moment into prototypes.
    ResourcesManager::LoadResources();

    EXPECT_NE(ResourcesManager::GetPlayer<DerivedPlayer>(), nullptr);
    EXPECT_EQ(ResourcesManager::GetPlayer<PlayerBase>(), nullptr); // only a derived template exists
    Skin* skin = ResourcesManager::GetSkin<Skin>(2);
    // An assertion and not an expectation, because the next lines use the pointer.
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->GetSceneObject().Name(), "SkinA");        // the first match wins
    EXPECT_FALSE(skin->GetSceneObject().ActiveInHierarchy()); // prototypes never run
    EXPECT_EQ(ResourcesManager::GetSkin<Skin>(5), nullptr);
    EXPECT_EQ(ResourcesManager::GetSprite("Heal"), heal);
    EXPECT_EQ(ResourcesManager::GetSprite("heal"), nullptr);
    EXPECT_EQ(ResourcesManager::GetMap("NoSuchMap"), nullptr);
    EXPECT_EQ(ResourcesManager::GetTextAsset("no/such/text"), "");
}

TEST_F(ResourcesManagerTest, PrototypesGoneWithTheirSceneAreNotFound) {
    engine::TemplateRegistry::Register("Players", "Derived",
                                       [](engine::SceneObject& root) { root.AddComponent<DerivedPlayer>(); });
    engine::TemplateRegistry::Register("Bodies", "SkinA",
                                       [](engine::SceneObject& root) { root.AddComponent<Skin>()->type = 2; });
    ResourcesManager::LoadResources();
    ASSERT_NE(ResourcesManager::GetPlayer<DerivedPlayer>(), nullptr);
    // A new scene (a test's reset, the scene torn down at quit) destroys the prototypes.
    engine::Scene::ResetCurrent();
    // A pointer remembered from loading would now refer to a destroyed object, so the lookup has
    // to notice this and return null.
    EXPECT_EQ(ResourcesManager::GetPlayer<DerivedPlayer>(), nullptr);
    EXPECT_EQ(ResourcesManager::GetSkin<Skin>(2), nullptr);
    // Unloading has to work when the prototypes are already gone. TearDown calls it once more, so
    // a repeated call must be harmless too.
    ResourcesManager::UnloadResources();
}

} // namespace
