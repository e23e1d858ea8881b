/*
 * Feeds simulated touches and keys to the on-screen battle controls and checks the commands that
 * come out, the knob and ring on screen, and which overlay is shown for a control scheme. Input
 * goes in through Step, which runs a frame, and the joystick's commands reach the OutputLog
 * registered with the current scheme, where tests compare them as text lines. OverlayFixture
 * builds single joysticks by hand, while HolderTest builds the full overlay around a fake player.
 * The log must be registered again with each new scheme, and links and the active renderer are
 * global, so teardown clears them.
 */
#include "core/UserDataStorage.h"
#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "frontend/controls/AbilitiesFun.h"
#include "frontend/controls/BattleControlsLayout.h"
#include "frontend/controls/BattleControlsUIHolder.h"
#include "frontend/controls/ControlsManager.h"
#include "frontend/controls/MobileControls.h"
#include "frontend/controls/VirtualJoystick.h"
#include "frontend/controls/VirtualJoystickResizer.h"

#include "tests/frontend/ControlsTestSupport.h"
#include "tests/frontend/MenuFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::SceneObject;
using engine::Vector2;

// The user store, the controls manager and a 1920x1080 canvas (a canvas unit is a pixel) with
// the event system; frames of 1/60 s unless told.
class OverlayFixture : public StoresFixture {
protected:
    // The screen size and renderer are set before the canvas is created, so it starts out at
    // 1920x1080. The controls manager is taken down while the stored type changes and activated
    // afterwards, so it comes up with the joystick scheme already stored.
    void SetUp() override {
        StoresFixture::SetUp();
        engine::Input::SetScreenSize({1920.0F, 1080.0F});
        engine::Renderer::SetActive(&screen);
        engine::Scene::Current().CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
        canvas = engine::Scene::Current().CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        ControlsManager::Deactivate();
        UserDataStorage::Change(
            [](UserDataImp& data) { data.SetPlayerControlsType(PlayerControlsType::VirtualJoystick); });
        ControlsManager::Activate();
        // As the local player does: its outputs go to each new scheme.
        ControlsManager::Instance()->Subscribe(
            &log, [this] { log.Register(ControlsManager::Instance()->CurrentControls()); });
        loop->RunFrame();
    }
    void TearDown() override {
        // HolderTest fills these links with lambdas that capture the fixture, so they are emptied
        // before it is destroyed. The same goes for the renderer pointer below, which refers to a
        // member.
        BattleControlsUIHolder::BattleLinks() = {};
        engine::Scene::Current().Destroy(canvas);
        loop->RunFrame();
        ControlsManager::Deactivate();
        engine::Renderer::SetActive(nullptr);
        StoresFixture::TearDown();
    }

    void Step(std::function<void()> input = nullptr, double dt = 1.0 / 60.0) { FrameWithInput(std::move(input), dt); }
    // Canvas points count y upwards while touches count it downwards, so y is flipped: canvas
    // (500, 500) becomes touch (500, 580). Without it a drag up would steer down.
    static Vector2 Screen(float x, float y) { return {x, 1080.0F - y}; }
    // Rounding to one decimal lets positions be compared as strings without tripping over float
    // noise, and a failure prints readable numbers.
    static std::string Near(Vector2 v) {
        char text[48];
        std::snprintf(text, sizeof text, "(%.1f, %.1f)", static_cast<double>(v.x), static_cast<double>(v.y));
        return text;
    }

    // A move joystick centred on the canvas point with a `main` of the given width.
    VirtualJoystick* MakeJoystick(Vector2 centre, float width) {
        SceneObject* area = engine::Scene::Current().CreateObject("Joystick", canvas);
        auto* rect = area->AddComponent<engine::RectTransform>();
        rect->Place({0.0F, 0.0F}, centre, {width * 2.0F, width * 2.0F});
        area->AddComponent<engine::Image>()->SetRaycastTarget(true);
        auto* joystick = area->AddComponent<VirtualJoystick>();
        SceneObject* wrapper = engine::Scene::Current().CreateObject("Wrapper", area);
        wrapper->AddComponent<engine::RectTransform>()->Place({0.5F, 0.5F}, {}, {width, width});
        joystick->wrapper = wrapper->GetComponent<engine::RectTransform>();
        joystick->joystickCG = wrapper->AddComponent<engine::CanvasGroup>();
        SceneObject* main = engine::Scene::Current().CreateObject("Main", wrapper);
        main->AddComponent<engine::RectTransform>()->Stretch();
        joystick->main = main->GetComponent<engine::RectTransform>();
        SceneObject* dot = engine::Scene::Current().CreateObject("Dot", main);
        dot->AddComponent<engine::RectTransform>()->Place({0.5F, 0.5F}, {}, {40.0F, 40.0F});
        joystick->dot = dot->GetComponent<engine::RectTransform>();
        ControlsManager::Instance()->CurrentControls();
        // The cast is to a reference, so under a scheme other than MobileControls it throws
        // std::bad_cast; this helper works only while the joystick scheme is current.
        dynamic_cast<MobileControls&>(ControlsManager::Instance()->CurrentControls()).RegisterJoystick(*joystick);
        loop->RunFrame();
        joystick->Activate({width, width});
        return joystick;
    }

    engine::NullRenderer screen{1920, 1080};
    SceneObject* canvas = nullptr;
    OutputLog log;
};

TEST_F(OverlayFixture, ADragSendsTheOffsetOverTheReachEveryFrame) {
    struct Case {
        float drag;
        const char* line;
        const char* knob;
    };
    // The reach is 100, so a drag of 30 gives an axis of 30 / 100 = 0.30 with the knob at 30. A
    // drag of 150 goes past the reach: the axis stops at 1.00 and the knob at 100. The last number
    // on the line is the length, which is why it stays positive for a drag to the left.
    for (const Case c : {Case{30.0F, "move 0 (0.30, 0.00) 0.30", "(30.0, 0.0)"},
                         Case{150.0F, "move 0 (1.00, 0.00) 1.00", "(100.0, 0.0)"},
                         Case{-150.0F, "move 0 (-1.00, 0.00) 1.00", "(-100.0, 0.0)"}}) {
        SCOPED_TRACE(c.line);
        VirtualJoystick* joystick = MakeJoystick({500.0F, 500.0F}, 200.0F);
        log.lines.clear();
        // The press frame adds only "move+ 0". The axis line then comes three times, once from the
        // moving frame and twice from the frames in which the finger rests.
        Step([] { engine::Input::BeginTouch(3, Screen(500.0F, 500.0F)); });
        Step([&] { engine::Input::MoveTouch(3, Screen(500.0F + c.drag, 500.0F)); });
        Step();
        Step();
        EXPECT_EQ(log.lines, (std::vector<std::string>{"move+ 0", c.line, c.line, c.line}))
            << "a still finger repeats the axis";
        EXPECT_EQ(Near(joystick->DotPosition()), c.knob);
        Step([] { engine::Input::EndTouch(3); });
        ASSERT_FALSE(log.lines.empty());
        EXPECT_EQ(log.lines.back(), "move- 0");
        // The stick is destroyed and a frame run before the next case, since the next one is built
        // at the same point and would compete for the touch.
        engine::Scene::Current().Destroy(&joystick->GetSceneObject());
        loop->RunFrame();
    }
}

TEST_F(OverlayFixture, ATapSendsActivateAndDeactivateWithoutAxis) {
    MakeJoystick({500.0F, 500.0F}, 200.0F);
    log.lines.clear();
    // The finger lands 20 units right of the centre and still no axis line is expected: the offset
    // counts only after a drag, not on a press.
    Step([] { engine::Input::BeginTouch(1, Screen(520.0F, 500.0F)); });
    Step([] { engine::Input::EndTouch(1); });
    Step();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"move+ 0", "move- 0"}));
}

TEST_F(OverlayFixture, TheKnobGlidesHomeInAThirdOfASecondOrJumpsWithoutGlide) {
    VirtualJoystick* joystick = MakeJoystick({500.0F, 500.0F}, 200.0F);
    Step([] { engine::Input::BeginTouch(1, Screen(500.0F, 500.0F)); });
    Step([] { engine::Input::MoveTouch(1, Screen(560.0F, 500.0F)); });
    Step();
    std::vector<std::string> knob;
    // The release frame itself does not move the knob, so the first reading is still 60. Each
    // following frame of 1/6 s takes off half the way, 60 to 30 to 0, making 1/3 s in all.
    Step([] { engine::Input::EndTouch(1); }, 1.0 / 6.0);
    for (int i = 0; i < 3; ++i) {
        knob.push_back(Near(joystick->DotPosition()));
        Step(nullptr, 1.0 / 6.0);
    }
    EXPECT_EQ(knob, (std::vector<std::string>{"(60.0, 0.0)", "(30.0, 0.0)", "(0.0, 0.0)"}))
        << "half way 1/6 s after the release, home after 1/3 s";

    joystick->smoothDotBack = false;
    Step([] { engine::Input::BeginTouch(2, Screen(500.0F, 500.0F)); });
    Step([] { engine::Input::MoveTouch(2, Screen(560.0F, 500.0F)); });
    Step();
    Step([] { engine::Input::EndTouch(2); });
    // Read straight after the release frame, with no further step, so a glide of even one frame
    // would fail.
    EXPECT_EQ(Near(joystick->DotPosition()), "(0.0, 0.0)") << "at the centre on release";
}

TEST_F(OverlayFixture, AReturningJoystickJumpsUnderTheFingerAndHomeOnRelease) {
    VirtualJoystick* joystick = MakeJoystick({500.0F, 500.0F}, 200.0F);
    joystick->returnBack = true;
    joystick->hideInactive = true;
    // MakeJoystick has already activated the stick with both options off, so it is activated again
    // for hideInactive to bring the alpha to 0.
    joystick->Activate({200.0F, 200.0F});
    EXPECT_FLOAT_EQ(joystick->joystickCG->Alpha(), 0.0F);
    // The touch is 50 right of and 40 below the centre at (500, 500), and the wrapper moves by
    // just that, (50, -40). The touch area itself stays put, so the release can bring the wrapper
    // back to zero.
    Step([] { engine::Input::BeginTouch(1, Screen(550.0F, 460.0F)); });
    EXPECT_EQ(Near(joystick->wrapper->AnchoredPosition()), "(50.0, -40.0)");
    EXPECT_FLOAT_EQ(joystick->joystickCG->Alpha(), 1.0F);
    Step([] { engine::Input::EndTouch(1); });
    EXPECT_EQ(Near(joystick->wrapper->AnchoredPosition()), "(0.0, 0.0)");
    EXPECT_FLOAT_EQ(joystick->joystickCG->Alpha(), 0.0F);
}

TEST_F(OverlayFixture, TheResizerClampsTheSizeAndFadesTheBackground) {
    VirtualJoystick* joystick = MakeJoystick({500.0F, 500.0F}, 346.0F);
    SceneObject* backObject = engine::Scene::Current().CreateObject("Back", &joystick->main->GetSceneObject());
    joystick->joystickBackImage = backObject->AddComponent<engine::Image>();
    auto* resizer = joystick->GetSceneObject().AddComponent<VirtualJoystickResizer>();
    resizer->resizeTarget = joystick->wrapper;
    resizer->joystick = joystick;
    struct Case {
        float size;
        float used;
        float alpha;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Sizes are held between 400 and 800. The alpha is 0.3 up to 440, falls evenly to 0.1 at 680
    // and stays there: 520 gives 0.3 - 0.2 * 80 / 240 = 0.2333. NaN compares false with both
    // limits and would slip through a plain clamp, so it has a case of its own and must end at
    // 400.
    for (const Case c : {Case{900.0F, 800.0F, 0.1F}, Case{300.0F, 400.0F, 0.3F}, Case{440.0F, 440.0F, 0.3F},
                         Case{500.0F, 500.0F, 0.25F}, Case{520.0F, 520.0F, 0.2333F}, Case{680.0F, 680.0F, 0.1F},
                         Case{nan, 400.0F, 0.3F}, Case{0.0F, 400.0F, 0.3F}}) {
        SCOPED_TRACE(c.size);
        resizer->Activate(c.size);
        EXPECT_FLOAT_EQ(resizer->CurrentSize(), c.used);
        EXPECT_NEAR(joystick->joystickBackImage->GetColor().a, c.alpha, 1e-4);
        EXPECT_FLOAT_EQ(joystick->MaxDistance(), c.used / 2.0F) << "the reach follows";
    }

    // This second resizer has a joystick but no target. It must log and stop before touching the
    // stick, whose reach is still 200 from the last case, where size 0 became 400.
    auto* loose = joystick->GetSceneObject().AddComponent<VirtualJoystickResizer>();
    loose->joystick = joystick;
    logLines.clear();
    loose->Activate(500.0F);
    EXPECT_TRUE(Logged("resizeTarget is null"));
    EXPECT_FLOAT_EQ(joystick->MaxDistance(), 200.0F) << "the joystick is left as it was";
}

TEST_F(OverlayFixture, TheRingStartsAndEndsOncePerReloadAndHidesWithoutIndicator) {
    SceneObject* ring = engine::Scene::Current().CreateObject("Ring", canvas);
    auto* indicator = ring->AddComponent<VirtualJoystickIndicator>();
    indicator->Indicator = ring->AddComponent<engine::Image>();
    int started = 0;
    int ended = 0;
    indicator->OnFillingStarted.AddListener([&] { ++started; });
    indicator->OnFillingEnded.AddListener([&] { ++ended; });
    std::vector<std::string> seen;
    // The events mark crossings and not values. The first 1.0 fires nothing because the ring
    // starts out full; 0.0 starts a fill and 0.3 and 0.9 only continue it; 1.0 ends it and its
    // repeat is silent. Then 0.2 and 1.0 make the second pair, 2/2.
    for (float progress : {1.0F, 0.0F, 0.3F, 0.9F, 1.0F, 1.0F, 0.2F, 1.0F}) {
        indicator->RefreshIndicator(progress);
        seen.push_back(std::to_string(started) + "/" + std::to_string(ended));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"0/0", "1/0", "1/0", "1/0", "1/1", "1/1", "2/1", "2/2"}));
    EXPECT_FLOAT_EQ(indicator->Indicator->FillAmount(), 1.0F);

    VirtualJoystick* joystick = MakeJoystick({500.0F, 500.0F}, 200.0F);
    joystick->type = JoystickType::Fire;
    joystick->indicator = indicator;
    // Both armories report the same progress of 0.5 and differ only in the last constructor flag,
    // so the ring's visibility can depend on nothing else. They are locals whose address goes to
    // FillState, so they must outlive the steps that follow.
    FakeArmory plain(0, 0, false);
    plain.progress = 0.5F;
    joystick->FillState(&plain);
    Step();
    EXPECT_FALSE(ring->ActiveSelf()) << "a weapon without indicator hides the ring";
    FakeArmory reloading(0, 0, true);
    reloading.progress = 0.5F;
    joystick->FillState(&reloading);
    Step();
    EXPECT_TRUE(ring->ActiveSelf());
    EXPECT_FLOAT_EQ(indicator->Indicator->FillAmount(), 0.5F);
}

// The battle overlay as the battle screen builds it, for a fake local player.
class HolderTest : public OverlayFixture {
protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        SceneObject* screenObject = engine::Scene::Current().CreateObject("BattleForm", canvas);
        screenObject->AddComponent<engine::RectTransform>()->Stretch();
        holder = BuildBattleControls(*screenObject);
        player.weapon = &weapon;
        player.abilities = {&dash, &shield};
        loop->RunFrame();
        // Stands in for the evolution source: the listener is stored and also called at once, so
        // subscribing already delivers a first notification. Tests later call `evolution`
        // themselves to announce a change. There is one slot, so a second subscription replaces
        // the first.
        BattleControlsUIHolder::BattleLinks().SubscribeEvolution = [this](const void*, std::function<void()> l) {
            evolution = std::move(l);
            evolution();
        };
        // Emptying the slot is what lets a test see the unsubscription, since an empty
        // std::function converts to false.
        BattleControlsUIHolder::BattleLinks().UnsubscribeEvolution = [this](const void*) { evolution = nullptr; };
    }
    // Gives null when the current scheme is not the touch one, so tests call it only while the
    // joystick scheme is active.
    MobileControls* Touch() { return dynamic_cast<MobileControls*>(&ControlsManager::Instance()->CurrentControls()); }
    // Tells the overlays apart by address: anything current that is not the touch overlay is
    // reported as "keyboard".
    std::string Shown() {
        BattleControlsUI* current = holder->CurrentBattleControlsUi();
        if (current == nullptr) {
            return "none";
        }
        return current == holder->battleMobileControlsUi.Get() ? "touch" : "keyboard";
    }

    BattleControlsUIHolder* holder = nullptr;
    FakePlayer player;
    FakeArmory weapon{0, 0, true};
    FakeArmory dash{1, 1};
    FakeArmory shield{2, 0};
    std::function<void()> evolution;
};

TEST_F(HolderTest, TheOverlayFollowsTheSchemeAndRegistersBothSidesOnce) {
    holder->Activate(&player);
    // The repeated call must not register again: two joysticks and one fan button per hand make 4
    // and 2, where a double registration would give 8 and 4. Both hands are registered although
    // only one panel is active.
    holder->Activate(&player);
    EXPECT_EQ(Shown(), "touch");
    EXPECT_EQ(Touch()->JoystickCount(), 4U);
    EXPECT_EQ(Touch()->ButtonCount(), 2U);
    BattleMobileControlsUI& touch = *holder->battleMobileControlsUi;
    EXPECT_TRUE(touch.RightHandControlsPanel->ActiveSelf());
    EXPECT_FALSE(touch.LeftHandControlsPanel->ActiveSelf());

    ControlsManager::SetControlsType(PlayerControlsType::Gamepad);
    EXPECT_EQ(Shown(), "none");
    EXPECT_FALSE(touch.GetSceneObject().ActiveSelf());
    ControlsManager::SetControlsType(PlayerControlsType::KeyboardAndMouse);
    EXPECT_EQ(Shown(), "keyboard");
    Step([] { engine::Input::PressKey(engine::KeyCode::W); });
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "move 0 (0.00, 1.00) 1.30"), log.lines.end())
        << "the keyboard overlay polls";

    // The hand and the size are changed while the keyboard overlay is up, so they can only show
    // once the touch scheme returns and its overlay is activated afresh. The stored 900 then comes
    // out as 800, the upper limit of the resizer.
    UserDataStorage::Change([](UserDataImp& data) {
        data.MobileSettings()->IsLeftHandControl = true;
        data.MobileSettings()->FireJoystickSize = 900.0F;
    });
    ControlsManager::SetControlsType(PlayerControlsType::VirtualJoystick);
    EXPECT_EQ(Shown(), "touch");
    EXPECT_TRUE(touch.LeftHandControlsPanel->ActiveSelf());
    EXPECT_FALSE(touch.RightHandControlsPanel->ActiveSelf());
    EXPECT_FLOAT_EQ(touch.LeftHandFireJoystick->CurrentSize(), 800.0F);

    holder->Deactivate();
    EXPECT_EQ(Shown(), "none");
    // The scheme outlives the overlay, so the overlay has to take its joysticks out again;
    // pointers left behind would refer to controls no longer in use.
    EXPECT_EQ(Touch()->JoystickCount(), 0U);
    EXPECT_FALSE(evolution) << "unsubscribed";
}

TEST_F(HolderTest, TheTouchOverlayRegistersFireMoveAndFanRightThenLeft) {
    holder->Activate(&player);
    BattleMobileControlsUI& touch = *holder->battleMobileControlsUi;
    MobileControls& scheme = *Touch();
    ASSERT_EQ(scheme.JoystickCount(), 4U);
    ASSERT_EQ(scheme.ButtonCount(), 2U);
    // Position in the scheme is part of the contract, so the pointers are compared index by index:
    // fire before move, right hand before left. Swapping two registrations would keep the counts
    // right and fail here.
    const IJoystickSource* joysticks[] = {
        touch.RightHandFireJoystick->joystick.Get(), touch.RightHandMoveJoystick->joystick.Get(),
        touch.LeftHandFireJoystick->joystick.Get(), touch.LeftHandMoveJoystick->joystick.Get()};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(scheme.JoystickAt(i), joysticks[i]) << i;
    }
    EXPECT_EQ(scheme.ButtonAt(0), touch.RightHandAbilitiesFun->MainButton());
    EXPECT_EQ(scheme.ButtonAt(1), touch.LeftHandAbilitiesFun->MainButton());
}

TEST_F(HolderTest, WithoutAPlayerNothingIsShown) {
    // A null player is accepted: no overlay becomes current and nothing is registered with the
    // scheme.
    holder->Activate(nullptr);
    EXPECT_EQ(Shown(), "none");
    EXPECT_EQ(Touch()->JoystickCount(), 0U);
}

TEST_F(HolderTest, AnEvolutionChangeRefillsWithoutResettingAHeldJoystick) {
    holder->Activate(&player);
    AbilitiesFun& fan = *holder->battleMobileControlsUi->RightHandAbilitiesFun;
    EXPECT_EQ(fan.AbilitiesCount(), 2);
    // The right-hand move joystick sits at (260, 250) on the canvas.
    Step([] { engine::Input::BeginTouch(1, Screen(260.0F, 250.0F)); });
    // The finger moves 40 units right of the stick's centre and is never released, so the stick is
    // being dragged when the evolution change arrives.
    Step([] { engine::Input::MoveTouch(1, Screen(300.0F, 250.0F)); });
    Step();
    FakeArmory third(3, 2);
    player.abilities.push_back(&third);
    evolution();
    // Cleared after the notification, so the line checked below can only come from the frame that
    // follows the refill, with the finger at rest.
    log.lines.clear();
    Step();
    EXPECT_EQ(fan.AbilitiesCount(), 3) << "the fans are refilled";
    ASSERT_FALSE(log.lines.empty());
    // rfind with start position 0 is a prefix test: the line must be an axis line and not "move-
    // 0", while the axis values are left open.
    EXPECT_EQ(log.lines.back().rfind("move 0 (", 0), 0U) << "the held joystick keeps steering";
    VirtualJoystick& move = *holder->battleMobileControlsUi->RightHandMoveJoystick->joystick;
    EXPECT_TRUE(move.IsDrag());
}

} // namespace
