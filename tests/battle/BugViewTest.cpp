#include "battle/BattleSortingLayers.h"
#include "battle/view/BugArt.h"
#include "battle/view/BugBodySkin.h"
#include "battle/view/BugLegsAnimation.h"
#include "battle/view/BugShadow.h"
#include "battle/view/LifeBar.h"
#include "battle/view/Shadow.h"
#include "core/ResourcesManager.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/world/SpriteRenderer.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::SceneObject;

class BugViewTest : public SceneFixture {
public:
    void SetUp() override {
        SceneFixture::SetUp();
        BattleSortingLayers::Define();
        BugArt::Register();
        Frame(0.0);
        player = engine::Scene::Current().CreateObject("Player");
        bar = BugArt::BuildLifeBar(*player, 1.0F);
        bar->ChangeLife.AddListener([this] { ++changes; });
    }

    BugBodySkin* Skin(BodyType type) {
        const engine::Template* t =
            engine::TemplateRegistry::Find(ResourcesManager::BodiesFolder, BugArt::SkinTemplateName(type));
        EXPECT_NE(t, nullptr);
        return t->Instantiate(player)->GetComponent<BugBodySkin>();
    }

    SceneObject* player = nullptr;
    LifeBar* bar = nullptr;
    int changes = 0;
};

TEST_F(BugViewTest, LifeBarSizesByDivisions) {
    bar->SetProgress(100, 100);
    EXPECT_NEAR(bar->backBar->Size().x, 2.31F, 1e-5F);
    EXPECT_NEAR(bar->backBar->GetTransform().LocalPosition().x, -1.155F, 1e-5F);
    EXPECT_NEAR(bar->lifeBar->Size().x, 2.31F, 1e-5F);
    EXPECT_FLOAT_EQ(bar->lifeBar->Size().y, BugArt::LifeBarHeight);
    bar->SetProgress(60, 100);
    EXPECT_NEAR(bar->lifeBar->Size().x, 1.386F, 1e-5F);
}

TEST_F(BugViewTest, LifeBarSignalsLossButNotRegenerationToFull) {
    bar->SetProgress(100, 100);
    EXPECT_EQ(changes, 0);
    bar->SetProgress(90, 100);
    EXPECT_EQ(changes, 1);
    bar->SetProgress(90, 100);
    EXPECT_EQ(changes, 1);
    bar->SetProgress(100, 100);
    EXPECT_EQ(changes, 1);
}

TEST_F(BugViewTest, MaximumChangeOnlyResizes) {
    bar->SetProgress(100, 100);
    bar->SetProgress(100, 150);
    EXPECT_EQ(changes, 0);
    EXPECT_NEAR(bar->backBar->Size().x, 3.3F, 1e-5F);
    EXPECT_NEAR(bar->lifeBar->Size().x, 100.0F / 150.0F * 3.3F, 1e-5F);
}

TEST_F(BugViewTest, MaximumOfZeroOrLessGivesAnEmptyBar) {
    for (int maximum : {0, -30}) {
        bar->SetProgress(50, 100);
        bar->SetProgress(50, maximum);
        EXPECT_EQ(bar->backBar->Size().x, 0.0F) << maximum;
        EXPECT_EQ(bar->lifeBar->Size().x, 0.0F) << maximum;
        EXPECT_EQ(bar->backBar->GetTransform().LocalPosition().x, 0.0F) << maximum;
    }
}

TEST_F(BugViewTest, LegsSwingWhileMovingAndKeepTheirPoseWhenStill) {
    BugBodySkin* skin = Skin(BodyType::Stalker);
    BugLegsAnimation* legs = skin->legsAnimation;
    ASSERT_EQ(legs->upSide.size(), 3U);
    ASSERT_EQ(legs->downSide.size(), 3U);
    legs->moveSpeed = 0.5F;
    skin->SetIsMoving(true);
    Frame(0.3);
    double t = engine::Time::TimeSinceStart();
    float speed = 10.0F * 0.5F;
    EXPECT_FLOAT_EQ(legs->currentAnimationSpeed, speed);
    for (int i = 0; i < 3; ++i) {
        float up = static_cast<float>(std::cos(t * speed - i) * 20.0);
        float down = static_cast<float>(-std::cos((t + 0.5) * speed - i) * 20.0);
        EXPECT_NEAR(legs->upSide[i]->LocalRotation().EulerAngles().z, std::fmod(up + 360.0F, 360.0F), 1e-3F) << i;
        EXPECT_NEAR(legs->downSide[i]->LocalRotation().EulerAngles().z, std::fmod(down + 360.0F, 360.0F), 1e-3F) << i;
    }
    engine::Quaternion pose = legs->upSide[1]->LocalRotation();
    skin->SetIsMoving(false);
    Frames(3, 0.17);
    EXPECT_EQ(legs->upSide[1]->LocalRotation(), pose);
}

TEST_F(BugViewTest, BugShadowFollowsThePlayerAfterItMoved) {
    BugBodySkin* skin = Skin(BodyType::Training);
    Frame();
    EXPECT_FLOAT_EQ(skin->shadow->LightDirection, 0.1F);
    player->GetTransform().SetPosition({3.0F, -2.0F, 0.0F});
    Frame();
    engine::Vector3 at = skin->shadow->GetTransform().Position();
    EXPECT_NEAR(at.x, 3.1F, 1e-5F);
    EXPECT_NEAR(at.y, -2.1F, 1e-5F);
    skin->shadow->SetOpacity(2.0F);
    EXPECT_FLOAT_EQ(skin->shadow->GetComponent<engine::SpriteRenderer>()->GetColor().a,
                    skin->shadow->shadowDefaultAlpha);
}

TEST_F(BugViewTest, GenericShadowIsADarkCopyOneOrderBehind) {
    SceneObject* rock = engine::Scene::Current().CreateObject("Rock");
    rock->GetTransform().SetPosition({1.0F, 1.0F, 0.0F});
    auto* r = rock->AddComponent<engine::SpriteRenderer>();
    r->SetSortingLayerName(BattleSortingLayers::Obstacles);
    r->SetSortingOrder(5);
    r->SetSprite(BugArt::Find("crosshair"));
    auto* shadow = rock->AddComponent<Shadow>();
    Frame();
    SceneObject* copy = rock->Find("Shadow");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy, shadow->ShadowObject());
    auto* sr = copy->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(sr->SortingOrder(), 4);
    EXPECT_EQ(sr->SortingLayerId(), r->SortingLayerId());
    EXPECT_EQ(sr->GetSprite(), r->GetSprite());
    EXPECT_EQ(sr->GetColor(), (engine::Color{0.0F, 0.0F, 0.0F, 0.3F}));
    engine::Vector3 at = copy->GetTransform().Position();
    EXPECT_NEAR(at.x, 1.07F, 1e-5F);
    EXPECT_NEAR(at.y, 0.93F, 1e-5F);
    EXPECT_NEAR(at.z, -0.1F, 1e-5F);
}

TEST_F(BugViewTest, EverySkinHasItsTaggedParts) {
    for (int i = 0; i < 7; ++i) {
        auto type = static_cast<BodyType>(i);
        BugBodySkin* skin = Skin(type);
        skin->Activate();
        EXPECT_EQ(skin->type, type);
        EXPECT_NE(skin->head, nullptr);
        EXPECT_NE(skin->body, nullptr);
        EXPECT_NE(skin->weapon, nullptr);
        EXPECT_NE(skin->ability, nullptr);
        EXPECT_NE(skin->cameraTidePoint, nullptr);
        EXPECT_NE(skin->crosshair, nullptr);
        BodyPartType seen = BodyPartType::None;
        for (PlayerBodyPart* part : skin->playerBodyParts) {
            seen = seen | part->bodyPartType;
        }
        EXPECT_EQ(seen, BodyPartType::Body | BodyPartType::Crosshair | BodyPartType::Shadow) << i;
    }
}

TEST_F(BugViewTest, BodyPartDefaultsComeFromTheSprite) {
    BugBodySkin* skin = Skin(BodyType::Training);
    Frame();
    skin->Activate();
    for (PlayerBodyPart* part : skin->playerBodyParts) {
        if (part->bodyPartType == BodyPartType::Shadow) {
            EXPECT_FLOAT_EQ(part->DefaultOpacity(), 0.55F);
            part->SetOpacity(0.2F);
            EXPECT_FLOAT_EQ(part->GetComponent<engine::SpriteRenderer>()->GetColor().a, 0.2F);
        }
    }
}

float Angle(const engine::Transform& t) { return t.ZAngle(); }

TEST_F(BugViewTest, WeaponAimsAtAWorldPointOnlyWithKeyboardAndMouse) {
    struct Case {
        PlayerControlsType controls;
        engine::Vector2 axis;
        float expected; // degrees about the view axis
    };
    // The weapon sits near (5, 0.05): the point (5, -3) is below it, the direction (5, -3) points right
    // and down; NaN y stands for the weapon's own height.
    const Case cases[] = {
        {PlayerControlsType::KeyboardAndMouse, {5.0F, -3.0F}, 180.0F},
        {PlayerControlsType::KeyboardAndMouse, {0.0F, NAN}, 90.0F},
        {PlayerControlsType::VirtualJoystick, {-1.0F, 0.0F}, 90.0F},
        {PlayerControlsType::Gamepad, {5.0F, -3.0F}, 239.036243F},
    };
    for (const Case& c : cases) {
        BugBodySkin* skin = Skin(BodyType::Turbo);
        player->GetTransform().SetPosition({5.0F, 0.0F, 0.0F});
        skin->SetControlsType(c.controls);
        engine::Vector2 axis = c.axis;
        if (std::isnan(axis.y)) {
            axis.y = skin->weapon->Position().y;
        }
        skin->SetWeaponRotation(axis, 0.0F);
        EXPECT_NEAR(Angle(*skin->weapon), c.expected, 1e-3F) << static_cast<int>(c.controls);
        EXPECT_NEAR(skin->GetWeaponRotation().EulerAngles().z, c.expected, 1e-3F);
        skin->Deactivate();
        player->GetTransform().SetPosition({0.0F, 0.0F, 0.0F});
    }
}

TEST_F(BugViewTest, AZeroDirectionKeepsTheRotation) {
    BugBodySkin* skin = Skin(BodyType::Reaper);
    skin->SetControlsType(PlayerControlsType::KeyboardAndMouse);
    skin->SetHeadRotation({1.0F, 0.0F}, 1000.0F);
    skin->SetWeaponRotation({-1.0F, 0.05F}, 0.0F);
    float head = Angle(*skin->head);
    float weapon = Angle(*skin->weapon);
    skin->SetHeadRotation({0.0F, 0.0F}, 10.0F);
    engine::Vector3 at = skin->weapon->Position();
    skin->SetWeaponRotation(engine::Vector2{at.x, at.y}, 0.0F); // the aim point on the weapon itself
    EXPECT_FLOAT_EQ(Angle(*skin->head), head);
    EXPECT_FLOAT_EQ(Angle(*skin->weapon), weapon);
    EXPECT_FALSE(std::isnan(skin->GetHeadDirection().x));
}

TEST_F(BugViewTest, HeadTurnsGraduallyOnlyWithKeyboardAndMouse) {
    Frame(0.1);
    BugBodySkin* mouse = Skin(BodyType::Armored);
    mouse->SetControlsType(PlayerControlsType::KeyboardAndMouse);
    BugBodySkin* pad = Skin(BodyType::Armored);
    pad->SetControlsType(PlayerControlsType::Gamepad);
    for (BugBodySkin* skin : {mouse, pad}) {
        skin->SetHeadRotation({-1.0F, 0.0F}, 5.0F); // a quarter turn left, factor 0.1 x 5
        skin->SetBodyRotationSpeed(5.0F);
    }
    EXPECT_NEAR(Angle(*mouse->head), 45.0F, 1e-3F);
    EXPECT_NEAR(Angle(*pad->head), 90.0F, 1e-3F);
    EXPECT_NEAR(Angle(*pad->body), 45.0F, 1e-3F);
    EXPECT_NEAR(pad->GetHeadDirection().x, -1.0F, 1e-5F);
    EXPECT_NEAR(pad->GetChestRotation().EulerAngles().z, 45.0F, 1e-3F);
}

} // namespace
