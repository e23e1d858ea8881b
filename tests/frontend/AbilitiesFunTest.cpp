/*
 * Drives an ability fan through simulated mouse input and fake abilities, and checks what fires,
 * what the main button shows and how the ring fades. The fixture builds the fan in a scene, a test
 * fills it with FillState, sends input frame by frame and then reads the widgets or the output
 * log. Shots are seen indirectly: the main button is registered with the touch controls, and the
 * log records their output as lines such as "fire- 1", where the number is the ability's cell id.
 * Setting a fake's progress below 1 makes it recharge, and 1 makes it ready.
 */
#include "frontend/controls/AbilitiesFun.h"
#include "core/UserDataStorage.h"
#include "engine/Animator.h"
#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "frontend/controls/ControlsManager.h"
#include "frontend/controls/MobileControls.h"

#include "tests/frontend/ControlsTestSupport.h"
#include "tests/frontend/MenuFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::SceneObject;
using engine::Vector2;

// A fan at canvas (1000, 400): the main button at its centre, five ring buttons 200 units to its
// left, stacked upwards by 120; its main button registered with the touch scheme.
class AbilitiesFunTest : public StoresFixture {
protected:
    void SetUp() override {
        StoresFixture::SetUp();
        engine::Input::SetScreenSize({1920.0F, 1080.0F});
        engine::Renderer::SetActive(&screen);
        engine::Scene::Current().CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
        canvas = engine::Scene::Current().CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        // The control type is stored while no manager is active, so the manager activated next
        // starts with it. The reference cast below throws std::bad_cast if the current controls
        // are not the mobile ones.
        ControlsManager::Deactivate();
        UserDataStorage::Change(
            [](UserDataImp& data) { data.SetPlayerControlsType(PlayerControlsType::VirtualJoystick); });
        ControlsManager::Activate();
        auto& touch = dynamic_cast<MobileControls&>(ControlsManager::Instance()->CurrentControls());
        log.Register(touch);

        SceneObject* fanObject = Make("Fan", *canvas, {0.0F, 0.0F}, {1000.0F, 400.0F}, {100.0F, 100.0F});
        fan = fanObject->AddComponent<AbilitiesFun>();
        fan->ShowTime = 0.5F;
        for (int i = 0; i <= 5; ++i) {
            // Index 0 sits at the fan's centre. The ring runs from y = -240 for button 1 through 0
            // for button 3 to 240 for button 5, relative to that centre.
            const Vector2 at = i == 0 ? Vector2{} : Vector2{-200.0F, -240.0F + 120.0F * static_cast<float>(i - 1)};
            SceneObject* buttonObject =
                Make("Button" + std::to_string(i), *fanObject, {0.5F, 0.5F}, at, {100.0F, 100.0F});
            // The ring buttons start transparent through a CanvasGroup, whose alpha the fade tests
            // read. The main button gets no group.
            if (i > 0) {
                buttonObject->AddComponent<engine::CanvasGroup>()->SetAlpha(0.0F);
            }
            SceneObject* icon = Make("Icon", *buttonObject, {0.5F, 0.5F}, {}, {50.0F, 50.0F});
            // Make turns raycasts on. The icon covers the centre of its button, exactly where the
            // tests press, so it has to let the pointer through to the button.
            icon->GetComponent<engine::Image>()->SetRaycastTarget(false);
            auto* button = buttonObject->AddComponent<AbilitiesFunButton>();
            button->Icon = icon->GetComponent<engine::Image>();
            // The tests index Buttons directly, so the main button must go in first and the ring
            // buttons after it, from bottom to top.
            fan->Buttons.emplace_back(button);
        }
        SceneObject* hint = Make("Hint", *fanObject, {0.5F, 0.5F}, {}, {10.0F, 10.0F});
        hint->GetComponent<engine::Image>()->SetRaycastTarget(false);
        fan->hint = hint;
        SceneObject* filler = Make("Filler", *fanObject, {0.5F, 0.5F}, {}, {10.0F, 10.0F});
        filler->GetComponent<engine::Image>()->SetRaycastTarget(false);
        fan->CooldownFiller = filler->GetComponent<engine::Image>();
        touch.RegisterAbilityButton(*fan->MainButton());
        loop->RunFrame();
    }
    // The canvas is destroyed and a frame is run while the controls are still active. The active
    // renderer is cleared before the fixture, which owns it, goes away.
    void TearDown() override {
        engine::Scene::Current().Destroy(canvas);
        loop->RunFrame();
        ControlsManager::Deactivate();
        engine::Renderer::SetActive(nullptr);
        StoresFixture::TearDown();
    }

    // Anchor (0, 0) measures the position from the parent's lower left corner, as for the fan, and
    // (0.5, 0.5) from its centre. The object takes pointer hits until the caller turns its raycast
    // target off.
    static SceneObject* Make(const std::string& name, SceneObject& parent, Vector2 anchor, Vector2 at, Vector2 size) {
        SceneObject* object = engine::Scene::Current().CreateObject(name, &parent);
        object->AddComponent<engine::RectTransform>()->Place(anchor, at, size);
        object->AddComponent<engine::Image>()->SetRaycastTarget(true);
        return object;
    }

    // Canvas y grows upwards and mouse y downwards, so the fan's y of 400 becomes 1080 - 400 = 680
    // on the screen. In the same way ring button 1 is at (800, 920) and ring button 5 at (800,
    // 440).
    static Vector2 Main() { return {1000.0F, 1080.0F - 400.0F}; }
    // Ring button k (1 to 5) on the screen.
    static Vector2 Ring(int k) { return {800.0F, 1080.0F - (400.0F - 240.0F + 120.0F * static_cast<float>(k - 1))}; }

    void Step(std::function<void()> input = nullptr, double dt = 1.0 / 60.0) { FrameWithInput(std::move(input), dt); }
    // Press on the main button, move to `to`, release there.
    void PressAndReleaseOver(Vector2 to) {
        // Press, move and release take a frame apiece, so the fan sees a real drag. With Main() as
        // the target this is a plain click on the main button.
        Step([] {
            engine::Input::MoveMouse(Main());
            engine::Input::PressMouse(0);
        });
        Step([to] { engine::Input::MoveMouse(to); });
        Step([] { engine::Input::ReleaseMouse(0); });
    }
    std::string MainShows() const {
        IArmoryProvider* shown = fan->MainButton()->Provider();
        return shown == nullptr ? "none" : std::to_string(shown->GetCellId());
    }

    engine::NullRenderer screen{1920, 1080};
    SceneObject* canvas = nullptr;
    AbilitiesFun* fan = nullptr;
    OutputLog log;
};

// The first fake argument is the cell id, the second the order number. A single ability goes
// straight to the main button; at progress 0.5 the click fires nothing, at 1 it gives exactly one
// line.
TEST_F(AbilitiesFunTest, OneAbilityOpensNoRingAndFiresWhenReady) {
    FakeArmory dash(1, 0);
    fan->FillState({&dash});
    EXPECT_EQ(MainShows(), "1");
    EXPECT_FALSE(fan->hint->ActiveSelf());
    dash.progress = 0.5F;
    PressAndReleaseOver(Main());
    EXPECT_TRUE(log.lines.empty()) << "not ready";
    dash.progress = 1.0F;
    PressAndReleaseOver(Main());
    EXPECT_EQ(log.lines, std::vector<std::string>{"fire- 1"});
    EXPECT_FLOAT_EQ(fan->Buttons[1]->CGroup()->Alpha(), 0.0F) << "no ring";
}

// The order numbers 2, 0, 1, 1 give the cells 2, 3, 4, 1. Cells 3 and 4 tie and must stay in list
// order, which an unstable sort would not guarantee. The fifth button has no ability left and is
// switched off.
TEST_F(AbilitiesFunTest, TheRingIsSortedByOrderNumberKeepingTies) {
    FakeArmory a(1, 2);
    FakeArmory b(2, 0);
    FakeArmory c(3, 1);
    FakeArmory d(4, 1);
    fan->FillState({&a, &b, &c, &d});
    std::vector<int> cells;
    for (int k = 1; k <= 4; ++k) {
        cells.push_back(fan->Buttons[static_cast<std::size_t>(k)]->Provider()->GetCellId());
    }
    EXPECT_EQ(cells, (std::vector<int>{2, 3, 4, 1}));
    EXPECT_FALSE(fan->Buttons[5]->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(fan->hint->ActiveSelf()) << "several abilities: the main button waits for a choice";
}

TEST_F(AbilitiesFunTest, MoreAbilitiesThanButtonsLeavesTheRestOut) {
    std::vector<std::unique_ptr<FakeArmory>> abilities;
    std::vector<IArmoryProvider*> list;
    for (int i = 0; i < 7; ++i) {
        // The list holds raw pointers. Owning the fakes through unique_ptr keeps their addresses
        // valid when the vector grows.
        abilities.push_back(std::make_unique<FakeArmory>(i + 1, i));
        list.push_back(abilities.back().get());
    }
    fan->FillState(list);
    EXPECT_TRUE(Logged("ring buttons for 7 abilities"));
    // Ids 1 to 7 carry the orders 0 to 6, so the last ring button gets id 5, and ids 6 and 7 are
    // reported in the log.
    EXPECT_EQ(fan->Buttons[5]->Provider()->GetCellId(), 5);
}

TEST_F(AbilitiesFunTest, TheSharedCooldownHoldsTheNextChoiceUntilTheLastIsReady) {
    FakeArmory a(1, 0);
    FakeArmory b(2, 1);
    fan->FillState({&a, &b});
    PressAndReleaseOver(Ring(1));
    EXPECT_EQ(log.lines, std::vector<std::string>{"fire- 1"});
    a.progress = 0.5F;
    // Cleared so that the next check concerns the second gesture alone. B is ready by itself; what
    // holds it back is A, the last ability fired, at progress 0.5.
    log.lines.clear();
    PressAndReleaseOver(Ring(2));
    EXPECT_EQ(MainShows(), "2") << "the choice is shown";
    EXPECT_TRUE(log.lines.empty()) << "but nothing fires while A recharges";
    Step();
    EXPECT_FLOAT_EQ(fan->CooldownFiller->FillAmount(), 0.5F) << "the filler shows A";
    a.progress = 1.0F;
    PressAndReleaseOver(Main());
    EXPECT_EQ(log.lines, std::vector<std::string>{"fire- 2"});
}

// Here nothing has fired yet, so B is held back by its own progress of 0.3. Had B been recorded as
// the last used ability, the shared cooldown would also block A in the second gesture.
TEST_F(AbilitiesFunTest, AfterARefillAChoiceThatIsNotReadyDoesNotFire) {
    FakeArmory a(1, 0);
    FakeArmory b(2, 1);
    fan->FillState({&a, &b});
    b.progress = 0.3F;
    PressAndReleaseOver(Ring(2));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(fan->LastUsedArmory(), nullptr) << "nothing fired, so the fan waits for nothing";
    PressAndReleaseOver(Ring(1));
    EXPECT_EQ(log.lines, std::vector<std::string>{"fire- 1"}) << "another ability still fires";
}

TEST_F(AbilitiesFunTest, AnEmptyMainButtonFiresNothing) {
    FakeArmory old(1, 0);
    fan->FillState({&old});
    FakeArmory a(2, 0);
    FakeArmory b(3, 1);
    // Refilling with two abilities empties the main button instead of leaving the earlier ability
    // on it. That ability was ready, so a leftover would show up as "fire- 1".
    fan->FillState({&a, &b});
    EXPECT_EQ(MainShows(), "none");
    EXPECT_FALSE(fan->MainButton()->Icon->GetSceneObject().ActiveSelf());
    PressAndReleaseOver(Main());
    EXPECT_TRUE(log.lines.empty()) << "the old body's ability is gone";
}

TEST_F(AbilitiesFunTest, TheRingFadesInWhileHeldAndOutAfterRelease) {
    FakeArmory a(1, 0);
    FakeArmory b(2, 1);
    fan->FillState({&a, &b});
    Step([] {
        engine::Input::MoveMouse(Main());
        engine::Input::PressMouse(0);
    });
    EXPECT_TRUE(fan->IsPushed());
    // With ShowTime at 0.5 s, a quarter second gives an alpha of 0.5. The tolerance of 0.05 leaves
    // room for the press frame, since 1/60 s of fading is about 0.033. Another 0.3 s passes the
    // end, and the alpha must stop at exactly 1.
    Step(nullptr, 0.25);
    EXPECT_NEAR(fan->Buttons[1]->CGroup()->Alpha(), 0.5F, 0.05F);
    Step(nullptr, 0.3);
    EXPECT_FLOAT_EQ(fan->Buttons[1]->CGroup()->Alpha(), 1.0F);
    Step([] { engine::Input::ReleaseMouse(0); });
    EXPECT_FALSE(fan->IsPushed());
    Step(nullptr, 0.25);
    EXPECT_NEAR(fan->Buttons[2]->CGroup()->Alpha(), 0.5F, 0.05F);
    Step(nullptr, 0.3);
    EXPECT_FLOAT_EQ(fan->Buttons[2]->CGroup()->Alpha(), 0.0F);
}

TEST_F(AbilitiesFunTest, TheHintAnimatorReadsPushWhileTheFanIsHeld) {
    // The animator is added after the fixture has already run a frame, so the fan has to find it
    // on the hint later than its own start.
    auto* animator = fan->hint->AddComponent<engine::Animator>();
    animator->AddState("Idle", 0.0F);
    FakeArmory a(1, 0);
    FakeArmory b(2, 1);
    fan->FillState({&a, &b});
    EXPECT_FALSE(animator->GetBool(AbilitiesFun::PushParameter));
    Step([] {
        engine::Input::MoveMouse(Main());
        engine::Input::PressMouse(0);
    });
    EXPECT_TRUE(animator->GetBool(AbilitiesFun::PushParameter));
    Step([] { engine::Input::ReleaseMouse(0); });
    EXPECT_FALSE(animator->GetBool(AbilitiesFun::PushParameter));
    EXPECT_EQ(fan->Rect(), fan->GetComponent<engine::RectTransform>());
    fan->Activate({321.0F, 123.0F});
    EXPECT_EQ(fan->Rect()->AnchoredPosition(), (engine::Vector2{321.0F, 123.0F})) << "Activate places the fan's rect";
}

TEST_F(AbilitiesFunTest, AFanThatIsNotInteractiveIgnoresThePointer) {
    FakeArmory a(1, 0);
    fan->FillState({&a});
    // The ability is ready and would fire on this click, as the first test shows, so the flag
    // alone holds it back.
    fan->isInteractive = false;
    PressAndReleaseOver(Main());
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(fan->IsPushed());
}

} // namespace
