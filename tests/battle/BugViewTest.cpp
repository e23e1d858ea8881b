/*
 * Builds bug skins, a life bar, shadows, crosshairs and pooled effects in a test scene and checks
 * their transforms, sizes, colours and active states. The fixture makes a fresh player, life bar
 * and main object pool for each test; a test then sets values, runs frames of a chosen length and
 * reads the scene back. Numbers thrown by the life bar and the player effects are looked up among
 * the active children of the pool, so the pool must be in place before either is shown. Two fakes
 * replace the weapon and the floating number, which lets the tests choose the range and muzzle and
 * read the number's text and colour directly.
 */
#include "battle/BattleLayers.h"
#include "battle/BattleSortingLayers.h"
#include "battle/IMountedArmory.h"
#include "battle/view/BugArt.h"
#include "battle/view/BugBodySkin.h"
#include "battle/view/BugLegsAnimation.h"
#include "battle/view/BugShadow.h"
#include "battle/view/Crosshair.h"
#include "battle/view/FadingSpriteEffect.h"
#include "battle/view/IFloatingNumber.h"
#include "battle/view/LifeBar.h"
#include "battle/view/PlayerEffects.h"
#include "battle/view/Shadow.h"
#include "core/ResourcesManager.h"
#include "core/tools/KestuPoolManager.h"
#include "core/tools/KestuPoolObject.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRegistry.h"
#include "engine/world/LineRenderer.h"
#include "engine/world/SpriteRenderer.h"
#include "engine/world/TextMesh.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::SceneObject;

// A weapon as the crosshair sees it: a range and a muzzle ahead of the mount.
class FakeArmory final : public IMountedArmory {
public:
    // Also the full length of the laser when nothing is in its way, which the laser test expects
    // as 5.
    float range = 5.0F;
    // In the weapon's own space: the marker ends up 0.4 further from the weapon than the laser's
    // length, for example 5.4 for a free laser of 5.
    engine::Vector2 muzzle{0.0F, 0.4F};

    // The rest of the interface does nothing or returns a constant; the crosshair tests vary only
    // the range and the muzzle.
    int ArmoryId() const override { return 1; }
    void Activate(IPlayerArmoryProvider&, const ArmoryData&, int) override {}
    void Deactivate() override {}
    void OnWeaponFireOn() override {}
    void OnWeaponFireOff() override {}
    void AutomaticShoot() override {}
    void SemiShoot() override {}
    float GetArmoryAttackRange() const override { return range; }
    // The non-local answer is shifted by 100 on both axes, so a crosshair that asked for the wrong
    // space would land far from the expected position and fail the test.
    engine::Vector2 GetBulletStartPosition(bool local) override {
        return local ? muzzle : engine::Vector2{muzzle.x + 100.0F, muzzle.y + 100.0F};
    }
    std::string GetIconName() const override { return {}; }
    std::int32_t GetCellId() const override { return 0; }
    bool IsIndicatorActive() const override { return false; }
    bool PassObstacles() const override { return false; }
    std::int32_t GetOrderNumber() const override { return 0; }
    float GetArmoryActivityProgress() const override { return 1.0F; }
    ArmoryFireType GetFireType() const override { return ArmoryFireType::Automatic; }
    void SetArmoryActivityProgress(float) override {}
    void SwitchArmoryBusyState() override {}
};

// The number the life bar throws, as the bar sees it (the front end draws and animates the real one).
class ShownNumber final : public engine::Component, public IFloatingNumber {
public:
    // Keeps the last text and colour instead of drawing them, and counts the call.
    void Activate(const std::string& value, engine::Color shownColor) override {
        text = value;
        color = shownColor;
        ++showing;
    }
    // Grows by one with each Activate, so two showings of one reused object can be told apart.
    std::uint64_t Showing() const override { return showing; }
    std::string text;
    std::uint64_t showing = 0;
    engine::Color color;
};

// Shared scene for the view tests. The raw pointers it holds refer to objects that live in the
// scene, and SetUp fills them anew for each test.
class BugViewTest : public SceneFixture {
public:
    // The base fixture comes first because the rest needs its scene. Layers, art and templates are
    // registered before anything is built from them, and the pool becomes the main one before a
    // test can make the bar throw a number.
    void SetUp() override {
        SceneFixture::SetUp();
        BattleSortingLayers::Define();
        BugArt::Register();
        // Registers a number under the name the art uses, carrying the recording component in
        // place of a drawn one. The pool component goes on the same object, since the number is
        // handed out by the pool.
        engine::TemplateRegistry::Register(PlayerEffects::Folder, BugArt::NumberTemplateName, [](SceneObject& root) {
            root.AddComponent<KestuPoolObject>();
            root.AddComponent<ShownNumber>();
        });
        Frame(0.0);
        pool = engine::Scene::Current().CreateObject("Pool")->AddComponent<KestuPoolManager>();
        KestuPoolManager::SetMain(pool);
        player = engine::Scene::Current().CreateObject("Player");
        bar = BugArt::BuildLifeBar(*player, 1.0F);
        // Counts the bar's life signals for the whole test. It is not reset between steps, so
        // later expectations are running totals.
        bar->ChangeLife.AddListener([this] { ++changes; });
    }

    // Makes a new skin under the player on each call, even for a type that already has one; the
    // head test relies on this to compare two Armored skins side by side.
    BugBodySkin* Skin(BodyType type) {
        const engine::Template* t =
            engine::TemplateRegistry::Find(ResourcesManager::BodiesFolder, BugArt::SkinTemplateName(type));
        EXPECT_NE(t, nullptr);
        return t->Instantiate(player)->GetComponent<BugBodySkin>();
    }

    // Frames of 50 ms (a frame is capped at a third of a second).
    void Run(float seconds) { Frames(static_cast<int>(std::lround(seconds / 0.05F)), 0.05); }

    // The floating numbers playing now.
    std::vector<ShownNumber*> Numbers() const {
        std::vector<ShownNumber*> all;
        // The false leaves out inactive objects, so numbers that have gone back to the pool are
        // not counted.
        pool->GetSceneObject().GetComponentsInChildren<ShownNumber>(all, false);
        return all;
    }

    KestuPoolManager* pool = nullptr;
    SceneObject* player = nullptr;
    LifeBar* bar = nullptr;
    int changes = 0;
};

// A maximum of 100 gives a back bar 2.31 wide, shifted left by half of that, 1.155. The life part
// is the same width times the share of life left: 60 of 100 gives 0.6 x 2.31 = 1.386.
TEST_F(BugViewTest, LifeBarSizesByDivisions) {
    bar->SetProgress(100, 100);
    EXPECT_NEAR(bar->backBar->Size().x, 2.31F, 1e-5F);
    EXPECT_NEAR(bar->backBar->GetTransform().LocalPosition().x, -1.155F, 1e-5F);
    EXPECT_NEAR(bar->lifeBar->Size().x, 2.31F, 1e-5F);
    EXPECT_FLOAT_EQ(bar->lifeBar->Size().y, BugArt::LifeBarHeight);
    bar->SetProgress(60, 100);
    EXPECT_NEAR(bar->lifeBar->Size().x, 1.386F, 1e-5F);
}

// The first values only set the bar up and signal nothing. After that a loss signals and throws a
// number, an unchanged value does neither, and a refill that reaches the maximum is silent too.
TEST_F(BugViewTest, LifeBarSignalsLossButNotRegenerationToFull) {
    bar->SetProgress(100, 100);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(Numbers().empty());
    bar->SetProgress(90, 100);
    EXPECT_EQ(changes, 1);
    std::vector<ShownNumber*> shown = Numbers();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0]->text, "-10");
    EXPECT_EQ(shown[0]->color, bar->HpDecrease);
    engine::Vector3 at = shown[0]->GetTransform().Position();
    EXPECT_EQ(at, player->GetTransform().Position());
    bar->SetProgress(90, 100);
    EXPECT_EQ(changes, 1);
    bar->SetProgress(100, 100);
    EXPECT_EQ(changes, 1);
    // No frame has run since the loss, so its "-10" is still playing; a second entry would mean
    // the refill had thrown a number.
    EXPECT_EQ(Numbers().size(), 1U);
}

// Here the refill stops short of the maximum, so it does signal. The numbers are differences from
// the previous value: 63 - 100 gives "-37" and 78 - 63 gives "+15". The player is moved first to
// show that the number appears at its position and not at the origin.
TEST_F(BugViewTest, PartialRegenerationShowsAPlusInTheIncreaseColour) {
    player->GetTransform().SetPosition({2.0F, -1.0F, 0.0F});
    bar->SetProgress(100, 100);
    bar->SetProgress(63, 100);
    bar->SetProgress(78, 100);
    EXPECT_EQ(changes, 2);
    std::vector<ShownNumber*> shown = Numbers();
    ASSERT_EQ(shown.size(), 2U);
    EXPECT_EQ(shown[0]->text, "-37");
    EXPECT_EQ(shown[1]->text, "+15");
    EXPECT_EQ(shown[1]->color, bar->HPIncrease);
    EXPECT_EQ(shown[1]->GetTransform().Position(), (engine::Vector3{2.0F, -1.0F, 0.0F}));
}

// Life stays at 100 while the maximum rises, so there is no gain or loss to report. The width is
// not proportional to the maximum: 150 gives 3.3, not 1.5 x 2.31 = 3.465. The life part becomes
// two thirds of 3.3, which is 2.2.
TEST_F(BugViewTest, MaximumChangeOnlyResizes) {
    bar->SetProgress(100, 100);
    bar->SetProgress(100, 150);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(Numbers().empty());
    EXPECT_NEAR(bar->backBar->Size().x, 3.3F, 1e-5F);
    EXPECT_NEAR(bar->lifeBar->Size().x, 100.0F / 150.0F * 3.3F, 1e-5F);
}

TEST_F(BugViewTest, MaximumOfZeroOrLessGivesAnEmptyBar) {
    for (int maximum : {0, -30}) {
        // Gives the bar a real width before each bad maximum, so the zeros below must come from
        // the second call and not from an earlier pass.
        bar->SetProgress(50, 100);
        bar->SetProgress(50, maximum);
        // The exact comparison also catches a division by the zero maximum, since NaN is not equal
        // to 0.
        EXPECT_EQ(bar->backBar->Size().x, 0.0F) << maximum;
        EXPECT_EQ(bar->lifeBar->Size().x, 0.0F) << maximum;
        EXPECT_EQ(bar->backBar->GetTransform().LocalPosition().x, 0.0F) << maximum;
    }
}

// While moving, the leg angles follow a cosine of the time since start with an amplitude of 20
// degrees, each leg one radian behind the one before. The lower side is negated and runs half a
// second ahead.
TEST_F(BugViewTest, LegsSwingWhileMovingAndKeepTheirPoseWhenStill) {
    BugBodySkin* skin = Skin(BodyType::Stalker);
    BugLegsAnimation* legs = skin->legsAnimation;
    ASSERT_EQ(legs->upSide.size(), 3U);
    ASSERT_EQ(legs->downSide.size(), 3U);
    legs->moveSpeed = 0.5F;
    skin->SetIsMoving(true);
    Frame(0.3);
    double t = engine::Time::TimeSinceStart();
    // The animation runs at ten times moveSpeed, so 0.5 gives 5 radians a second, and the half
    // second between the sides is 2.5 radians.
    float speed = 10.0F * 0.5F;
    EXPECT_FLOAT_EQ(legs->currentAnimationSpeed, speed);
    for (int i = 0; i < 3; ++i) {
        float up = static_cast<float>(std::cos(t * speed - i) * 20.0);
        float down = static_cast<float>(-std::cos((t + 0.5) * speed - i) * 20.0);
        // Euler angles are read back from 0 to 360, so the expected swing is wrapped the same way:
        // -20 becomes 340.
        EXPECT_NEAR(legs->upSide[i]->LocalRotation().EulerAngles().z, std::fmod(up + 360.0F, 360.0F), 1e-3F) << i;
        EXPECT_NEAR(legs->downSide[i]->LocalRotation().EulerAngles().z, std::fmod(down + 360.0F, 360.0F), 1e-3F) << i;
    }
    engine::Quaternion pose = legs->upSide[1]->LocalRotation();
    skin->SetIsMoving(false);
    Frames(3, 0.17);
    // Compared exactly: once movement stops, the frames must leave the rotation untouched, neither
    // swinging on nor easing back to rest.
    EXPECT_EQ(legs->upSide[1]->LocalRotation(), pose);
}

// The shadow lies LightDirection to the right of the player and the same distance below, in world
// space: (3, -2) with 0.1 gives (3.1, -2.1). A frame must run after the move before the shadow is
// read.
TEST_F(BugViewTest, BugShadowFollowsThePlayerAfterItMoved) {
    BugBodySkin* skin = Skin(BodyType::Training);
    Frame();
    EXPECT_FLOAT_EQ(skin->shadow->LightDirection, 0.1F);
    player->GetTransform().SetPosition({3.0F, -2.0F, 0.0F});
    Frame();
    engine::Vector3 at = skin->shadow->GetTransform().Position();
    EXPECT_NEAR(at.x, 3.1F, 1e-5F);
    EXPECT_NEAR(at.y, -2.1F, 1e-5F);
    // An opacity above the shadow's default is limited to that default, so asking for 2 cannot
    // make it darker than its normal look.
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

// Walks the body types by number, 0 to 6. The part types are bit flags joined with OR, and the
// result is compared for equality, so a missing kind fails and so does an unexpected one.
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

// The shadow part takes its default opacity, 0.55, from its sprite, while SetOpacity writes the
// given value straight to the sprite's alpha.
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

// With keyboard and mouse the axis is a world point and the weapon turns towards it from its own
// position; with the other controls it is already a direction. Zero degrees points up and angles
// grow counter-clockwise, so left is 90 and down is 180. The same (5, -3) therefore gives 180 as a
// point, but 239.04 as a direction: atan2(-3, 5) is about -30.96, less 90 is -120.96, plus 360.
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
            // The weapon's height can be read only now that the skin exists and the player has
            // been moved. Aiming at that height makes the target lie exactly to the left.
            axis.y = skin->weapon->Position().y;
        }
        skin->SetWeaponRotation(axis, 0.0F);
        EXPECT_NEAR(Angle(*skin->weapon), c.expected, 1e-3F) << static_cast<int>(c.controls);
        EXPECT_NEAR(skin->GetWeaponRotation().EulerAngles().z, c.expected, 1e-3F);
        skin->Deactivate();
        player->GetTransform().SetPosition({0.0F, 0.0F, 0.0F});
    }
}

// A zero vector has no angle, and normalising it would give NaN. The weapon is first turned to the
// left, so a fallback to the rest rotation would show as a change.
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

// The frame of 0.1 s supplies the time step that the turning calls use. With a speed of 5 the
// factor is 0.5, so the mouse-controlled head covers half of the 90 degrees, while the gamepad
// head goes all the way at once.
TEST_F(BugViewTest, HeadTurnsGraduallyOnlyWithKeyboardAndMouse) {
    Frame(0.1);
    BugBodySkin* mouse = Skin(BodyType::Armored);
    mouse->SetControlsType(PlayerControlsType::KeyboardAndMouse);
    BugBodySkin* pad = Skin(BodyType::Armored);
    pad->SetControlsType(PlayerControlsType::Gamepad);
    for (BugBodySkin* skin : {mouse, pad}) {
        skin->SetHeadRotation({-1.0F, 0.0F}, 5.0F); // a quarter turn left, factor 0.1 x 5
        // Turns the body towards the head within the call, as no frame follows. By the same factor
        // of 0.5 the pad's body goes from 0 to 45 while its head is at 90.
        skin->SetBodyRotationSpeed(5.0F);
    }
    EXPECT_NEAR(Angle(*mouse->head), 45.0F, 1e-3F);
    EXPECT_NEAR(Angle(*pad->head), 90.0F, 1e-3F);
    EXPECT_NEAR(Angle(*pad->body), 45.0F, 1e-3F);
    EXPECT_NEAR(pad->GetHeadDirection().x, -1.0F, 1e-5F);
    EXPECT_NEAR(pad->GetChestRotation().EulerAngles().z, 45.0F, 1e-3F);
}

// The marker and the laser of a skin's crosshair, by its template data and whose bug it is.
TEST_F(BugViewTest, CrosshairShowsByOwnerShotsAndLaser) {
    // The first three fields are the setup and the last three the expected visibility: at rest,
    // right after initialising, and while firing.
    struct Case {
        bool showOnShot;
        bool laser;
        bool isMe;
        bool markerAtRest;
        bool markerFiring;
        bool laserFiring;
    };
    // Without showOnShot the marker depends only on the owner, and firing changes nothing, even
    // when there is a laser. With it the marker is hidden until the shot, and then appears for the
    // owner, or for a foreign bug that has a laser.
    const Case cases[] = {
        {false, false, true, true, true, false},
        {false, false, false, false, false, false},
        {false, true, true, true, true, false},
        {true, false, true, false, true, false},
        {true, false, false, false, false, false},
        {true, true, true, false, true, true},
        // A foreign bug firing shows where it aims, but only the owner sees a laser.
        {true, true, false, false, true, false},
    };
    FakeArmory armory;
    for (const Case& c : cases) {
        BugBodySkin* skin = Skin(BodyType::Training);
        Crosshair* crosshair = skin->crosshair;
        // Kept apart from the crosshair's own pointer, which may be cleared below, so the laser
        // object can still be checked in the cases without a laser.
        engine::LineRenderer* laser = crosshair->laser;
        ASSERT_NE(laser, nullptr);
        // The template's values are replaced before InitializeCrosshair, which decides from them
        // what is visible at rest.
        crosshair->showOnShot = c.showOnShot;
        if (!c.laser) {
            crosshair->laser = nullptr;
        }
        skin->InitializeCrosshair(&armory, c.isMe);
        std::string where = std::to_string(c.showOnShot) + std::to_string(c.laser) + std::to_string(c.isMe);
        EXPECT_EQ(crosshair->GetSceneObject().ActiveSelf(), c.markerAtRest) << where;
        EXPECT_FALSE(laser->GetSceneObject().ActiveSelf()) << where;
        crosshair->IsFireActive(true);
        EXPECT_EQ(crosshair->GetSceneObject().ActiveSelf(), c.markerFiring) << where;
        EXPECT_EQ(c.laser && laser->GetSceneObject().ActiveSelf(), c.laserFiring) << where;
        // The flag does not depend on the owner: for a foreign bug with a laser it is true while
        // the laser object stays inactive.
        EXPECT_EQ(crosshair->isLaserActive, c.laser && c.showOnShot) << where;
        crosshair->IsFireActive(false);
        EXPECT_EQ(crosshair->GetSceneObject().ActiveSelf(), c.showOnShot ? false : c.markerAtRest) << where;
        EXPECT_FALSE(c.laser && laser->GetSceneObject().ActiveSelf()) << where;
        skin->Deactivate();
        Frame();
    }
}

// The marker's local height is the range plus the muzzle's height, 6.5 + 0.45 = 6.95, and its x
// stays as the template set it. The muzzle's sideways offset of 0.1 goes only to the start of the
// laser.
TEST_F(BugViewTest, CrosshairSitsAtTheRangeAheadOfTheMuzzle) {
    FakeArmory armory;
    armory.range = 6.5F;
    armory.muzzle = {0.1F, 0.45F};
    BugBodySkin* skin = Skin(BodyType::Stalker);
    Crosshair* crosshair = skin->crosshair;
    engine::Vector3 before = crosshair->GetTransform().LocalPosition();
    skin->InitializeCrosshair(&armory, true);
    EXPECT_FLOAT_EQ(crosshair->armoryInitialDistance, 6.5F);
    EXPECT_FLOAT_EQ(crosshair->armoryBulletStartPosition, 0.45F);
    engine::Vector3 local = crosshair->GetTransform().LocalPosition();
    EXPECT_FLOAT_EQ(local.x, before.x);
    EXPECT_FLOAT_EQ(local.y, 6.95F);
    EXPECT_EQ(crosshair->laser->GetTransform().LocalPosition(), (engine::Vector3{0.1F, 0.45F, 0.0F}));
    EXPECT_TRUE(crosshair->Enabled());
    // Without a laser nothing moves the marker from frame to frame.
    crosshair->laser = nullptr;
    // Initialising again works out the enabled state anew, so the same crosshair goes from enabled
    // to disabled.
    skin->InitializeCrosshair(&armory, true);
    EXPECT_FALSE(crosshair->Enabled());
}

// Obstacles and players stop the ray and zones let it through. A hit shortens the laser and pulls
// the marker back with it.
TEST_F(BugViewTest, TheLaserStopsAtTheFirstHitOnItsLayers) {
    struct Case {
        int layer;
        float expected; // distance from the muzzle
    };
    // The box's near face is 3 units above the weapon, 2.6 above the muzzle.
    const Case cases[] = {
        {BattleLayers::Obstacles, 2.6F},
        {BattleLayers::Players, 2.6F},
        {BattleLayers::Zones, 5.0F},
    };
    for (const Case& c : cases) {
        SceneObject* box = engine::Scene::Current().CreateObject("Box");
        box->SetLayer(c.layer);
        // The centre is at 3.55 and the box is 1 high, so its near face is at 3.05. With the
        // muzzle at about 0.05 + 0.4 = 0.45, the free distance is 2.6.
        box->GetTransform().SetPosition({0.0F, 3.05F + 0.5F, 0.0F});
        box->AddComponent<engine::BoxCollider2D>()->SetSize({2.0F, 1.0F});
        FakeArmory armory;
        BugBodySkin* skin = Skin(BodyType::Training);
        Crosshair* crosshair = skin->crosshair;
        skin->InitializeCrosshair(&armory, true);
        crosshair->IsFireActive(true);
        Frame();
        EXPECT_EQ(static_cast<bool>(crosshair->raycastHit2D), c.expected < 5.0F) << c.layer;
        EXPECT_NEAR(crosshair->laser->GetPosition(1).y, c.expected, 1e-3F) << c.layer;
        // The laser is measured from the muzzle but the marker from the weapon, hence the extra
        // 0.4: a hit at 2.6 puts the marker at 3.0.
        EXPECT_NEAR(crosshair->GetTransform().LocalPosition().y, c.expected + 0.4F, 1e-3F) << c.layer;
        EXPECT_EQ(crosshair->GetTransform().LocalPosition().x, 0.0F);
        // Turned away the laser runs its full length.
        skin->SetControlsType(PlayerControlsType::Gamepad);
        // Points the weapon down, away from the box. The laser's end is still read as +5 because
        // its points are in its own space and turn with the weapon.
        skin->SetWeaponRotation({0.0F, -1.0F}, 0.0F);
        Frame();
        EXPECT_FALSE(crosshair->raycastHit2D) << c.layer;
        EXPECT_NEAR(crosshair->laser->GetPosition(1).y, 5.0F, 1e-3F) << c.layer;
        skin->Deactivate();
        // Removed before the next case, or its ray could hit this box instead of the one on the
        // layer being tested.
        engine::Scene::Current().Destroy(box);
        Frame();
    }
}

// Follows one effect of each kind from showing, through its fade, back to the pool and out again,
// checking that reuse restores the starting alpha and scale.
TEST_F(BugViewTest, PlayerEffectsPlayOnceAndGoBackToThePool) {
    for (PlayerEffects::Kind kind :
         {PlayerEffects::Kind::Corpse, PlayerEffects::Kind::TypeUpgrade, PlayerEffects::Kind::Respawn}) {
        const engine::Template* source = PlayerEffects::FindTemplate(kind);
        ASSERT_NE(source, nullptr);
        engine::Quaternion turn = engine::Quaternion::AngleZ(30.0F);
        PlayerEffects::Show(kind, {4.0F, -2.0F}, turn);
        std::vector<FadingSpriteEffect*> playing;
        pool->GetSceneObject().GetComponentsInChildren<FadingSpriteEffect>(playing, false);
        ASSERT_EQ(playing.size(), 1U);
        FadingSpriteEffect* effect = playing[0];
        EXPECT_EQ(effect->GetTransform().Position(), (engine::Vector3{4.0F, -2.0F, 0.0F}));
        EXPECT_NEAR(effect->GetTransform().ZAngle(), 30.0F, 1e-3F);
        engine::SpriteRenderer* sprite = effect->renderers.at(0);
        float alpha = sprite->GetColor().a;
        // Stops halfway through the fade, which takes up the last FadeTime of the Duration: the
        // alpha has dropped but the effect is still there, and its scale has already reached
        // EndScale.
        Run(effect->Duration - 0.5F * effect->FadeTime);
        EXPECT_LT(sprite->GetColor().a, alpha);
        EXPECT_NEAR(effect->GetTransform().LocalScale().x, effect->EndScale, 1e-4F);
        // Goes on to half a fade beyond the end. This margin absorbs the rounding of Run to whole
        // 50 ms frames.
        Run(effect->FadeTime);
        EXPECT_FALSE(effect->GetSceneObject().ActiveSelf());
        EXPECT_EQ(pool->PooledCount(*source), 1U);
        // Shown again, the same instance plays from the start.
        PlayerEffects::Show(kind, {0.0F, 0.0F}, engine::Quaternion::Identity());
        EXPECT_TRUE(effect->GetSceneObject().ActiveSelf());
        EXPECT_EQ(pool->PooledCount(*source), 0U);
        EXPECT_FLOAT_EQ(sprite->GetColor().a, alpha);
        EXPECT_NEAR(effect->GetTransform().LocalScale().x, effect->StartScale, 1e-4F);
        // The second showing is still playing at this point. It has to be gone before the next
        // kind is shown, because the next pass expects exactly one active effect under the pool.
        pool->ClearPool();
        Frame();
    }
}

// The sprite is found by a name built from the weapon kind, and its width is the common weapon
// size in units converted to pixels and rounded up to a whole pixel.
TEST_F(BugViewTest, EveryArmoryKindHasAWeaponSprite) {
    for (const char* kind : {"machinegun", "flamethrower", "rocket", "sniper", "acidgun", "rocketgrad", "turel"}) {
        const engine::Sprite* sprite = engine::SpriteRegistry::Shared().Find(std::string("Bugs/weapon_") + kind);
        ASSERT_NE(sprite, nullptr) << kind;
        EXPECT_EQ(sprite->Width(), static_cast<int>(std::ceil(BugArt::WeaponUnits * BugArt::PixelsPerUnit))) << kind;
    }
}

} // namespace
