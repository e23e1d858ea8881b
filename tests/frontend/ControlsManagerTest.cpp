/*
 * Checks which control scheme the manager picks, when it switches, and what outputs each scheme
 * makes of its input. The stored controls type drives the choice: the manager reads it on
 * activation and follows later changes, so the tests store a type before they activate.
 * `ControlsManagerTest` starts and ends without an active manager. `KeyboardPollTest` builds on it
 * but leaves the manager out: it owns a keyboard scheme, feeds `engine::Input` for a frame and
 * polls the scheme by hand, with `OutputLog` turning each output into a line.
 */
#include "frontend/controls/ControlsManager.h"
#include "core/Exceptions.h"
#include "core/UserDataStorage.h"
#include "engine/Input.h"
#include "engine/InputScript.h"
#include "engine/SceneObject.h"
#include "engine/world/Camera.h"
#include "frontend/controls/GamepadControls.h"
#include "frontend/controls/KeyboardAndMouseControls.h"
#include "frontend/controls/MobileControls.h"

#include "tests/frontend/ControlsTestSupport.h"
#include "tests/frontend/MenuFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Turns the outcome into text, so that a throw and its message are checked in one comparison. Only
// `InvalidOperationException` is caught; another exception passes through and fails the test.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const InvalidOperationException& e) {
        return e.what();
    }
    return "<no error>";
}

class ControlsManagerTest : public StoresFixture {
protected:
    void SetUp() override {
        StoresFixture::SetUp();
        // Leaves no active manager, so each test can store its type first and then activate
        // without the "already active" error.
        ControlsManager::Deactivate();
    }
    void TearDown() override {
        ControlsManager::Deactivate();
        // The touch-screen flag is shared input state, so it is put back for the tests that
        // follow.
        engine::Input::SetHasTouchScreen(false);
        StoresFixture::TearDown();
    }

    static void StoreType(PlayerControlsType type) {
        UserDataStorage::Change([type](UserDataImp& data) { data.SetPlayerControlsType(type); });
    }
    static ControlsManager& Manager() { return *ControlsManager::Instance(); }
};

TEST_F(ControlsManagerTest, FirstRunStoresTouchOnlyWithATouchScreen) {
    struct Case {
        bool touchScreen;
        PlayerControlsType stored;
    };
    for (const Case c :
         {Case{true, PlayerControlsType::VirtualJoystick}, Case{false, PlayerControlsType::KeyboardAndMouse}}) {
        SCOPED_TRACE(c.touchScreen);
        // The first round leaves a manager active, and the second could not activate over it.
        // Storing `None` then brings back the state of a first run.
        ControlsManager::Deactivate();
        StoreType(PlayerControlsType::None);
        engine::Input::SetHasTouchScreen(c.touchScreen);
        ControlsManager::Activate();
        EXPECT_EQ(UserDataStorage::Instance().PlayerControlsType(), c.stored);
        // Flushing and restarting the storage drops the values in memory, so the next check reads
        // what was really written.
        UserDataStorage::Flush();
        UserDataStorage::Deactivate();
        UserDataStorage::Activate();
        EXPECT_EQ(UserDataStorage::Instance().PlayerControlsType(), c.stored) << "in the file";
        // A restart on the reloaded record: the stored type is no longer `None`, and the scheme
        // must match what the first run chose.
        ControlsManager::Deactivate();
        ControlsManager::Activate();
        const bool touch = dynamic_cast<MobileControls*>(&Manager().CurrentControls()) != nullptr;
        EXPECT_EQ(touch, c.touchScreen);
    }
}

TEST_F(ControlsManagerTest, AStoredTypeIsKeptAndPicksItsScheme) {
    struct Case {
        PlayerControlsType stored;
        const char* scheme;
    };
    for (const Case c : {Case{PlayerControlsType::VirtualJoystick, "touch"}, Case{PlayerControlsType::Gamepad, "pad"},
                         Case{PlayerControlsType::KeyboardAndMouse, "keys"}}) {
        SCOPED_TRACE(c.scheme);
        ControlsManager::Deactivate();
        StoreType(c.stored);
        ControlsManager::Activate();
        EXPECT_EQ(Manager().ControlsType(), c.stored);
        BattleControls* current = &Manager().CurrentControls();
        // The scheme is recognised by its class. A scheme of some other class ends as "?", which
        // equals no expected name.
        const std::string scheme = dynamic_cast<MobileControls*>(current) != nullptr             ? "touch"
                                   : dynamic_cast<GamepadControls*>(current) != nullptr          ? "pad"
                                   : dynamic_cast<KeyboardAndMouseControls*>(current) != nullptr ? "keys"
                                                                                                 : "?";
        EXPECT_EQ(scheme, c.scheme);
    }
}

TEST_F(ControlsManagerTest, SecondActivationThrowsAndTheInstalledControlsFollowTheManager) {
    EXPECT_EQ(ErrorOf([] { ControlsManager::Activate(); }), "<no error>");
    EXPECT_EQ(IPlayerControls::Current(), ControlsManager::Instance());
    EXPECT_EQ(ErrorOf([] { ControlsManager::Activate(); }), "ControlsManager is already active.");
    EXPECT_EQ(IPlayerControls::Current(), ControlsManager::Instance()) << "the first one stays";
    // Deactivation also clears the installed `IPlayerControls`, so nothing keeps pointing at a
    // manager that is gone.
    ControlsManager::Deactivate();
    EXPECT_EQ(IPlayerControls::Current(), nullptr);
    EXPECT_EQ(ErrorOf([] { ControlsManager::Activate(); }), "<no error>") << "a deactivated one may come again";
}

TEST_F(ControlsManagerTest, WithoutASchemeTheSettingsAndTheSchemeThrow) {
    // Built directly and never activated, so it has no scheme to ask.
    ControlsManager bare;
    EXPECT_EQ(ErrorOf([&] { (void)bare.GetControlsSettings(); }), "No active controls selected");
    EXPECT_EQ(ErrorOf([&] { (void)bare.CurrentControls(); }), "No active controls selected");
}

TEST_F(ControlsManagerTest, OnlyAChangeOfTheStoredTypeSwitches) {
    StoreType(PlayerControlsType::VirtualJoystick);
    ControlsManager::Activate();
    int raised = 0;
    Manager().Subscribe(this, [&] { ++raised; });
    EXPECT_EQ(raised, 1) << "a subscription is called at once";
    BattleControls* first = &Manager().CurrentControls();
    // Both changes touch the record but leave the type as it was. The count stays at 1, and the
    // same scheme pointer shows that the scheme was not rebuilt either.
    StoreType(PlayerControlsType::VirtualJoystick);
    UserDataStorage::Change([](UserDataImp& data) { data.SetNickname("Other"); });
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(&Manager().CurrentControls(), first);
    ControlsManager::SetControlsType(PlayerControlsType::KeyboardAndMouse);
    EXPECT_EQ(raised, 2);
    EXPECT_NE(dynamic_cast<KeyboardAndMouseControls*>(&Manager().CurrentControls()), nullptr);
    // The listener counts into a local of this test, so it is removed here; the switch that
    // follows must leave the count at 2.
    Manager().Unsubscribe(this);
    ControlsManager::SetControlsType(PlayerControlsType::Gamepad);
    EXPECT_EQ(raised, 2);
}

TEST_F(ControlsManagerTest, LeavingTouchDisconnectsItsSourcesAndTheOldSchemeLastsThroughTheListeners) {
    StoreType(PlayerControlsType::VirtualJoystick);
    ControlsManager::Activate();
    auto* touch = dynamic_cast<MobileControls*>(&Manager().CurrentControls());
    ASSERT_NE(touch, nullptr);
    FakeJoystick joystick(JoystickType::Move);
    FakeAbilityButton button;
    touch->RegisterJoystick(joystick);
    touch->RegisterAbilityButton(button);
    OutputLog log;
    log.Register(*touch);

    std::vector<std::string> seen;
    // Subscribing calls the listener at once, while the joystick and the button are still
    // registered. That call adds an entry to `seen` and a "move+ 7" to the log, which is why both
    // are cleared before the switch.
    Manager().Subscribe(this, [&, old = touch] {
        // The replaced scheme is still there while the listeners run, emptied and disconnected.
        seen.push_back(std::to_string(old->JoystickCount()) + " " + std::to_string(old->ButtonCount()));
        old->OnMoveActionActivated(7);
    });
    seen.clear();
    log.lines.clear();
    ControlsManager::SetControlsType(PlayerControlsType::KeyboardAndMouse);
    // "0 0" means that the sources were removed before the listeners ran.
    EXPECT_EQ(seen, std::vector<std::string>{"0 0"});
    EXPECT_EQ(log.lines, std::vector<std::string>{"move+ 7"}) << "its outputs are left as they are";
    // The joystick and the button outlive the scheme here, so a listener left on them would call
    // into an object that is gone.
    EXPECT_EQ(joystick.ListenerCount(), 0U);
    EXPECT_EQ(button.press.ListenerCount() + button.release.ListenerCount(), 0U);
    // The listener captures locals of this test by reference and the old scheme's pointer, so it
    // must not stay subscribed.
    Manager().Unsubscribe(this);
}

TEST_F(ControlsManagerTest, TouchRoutesEachSourceByItsType) {
    MobileControls touch;
    touch.Activate();
    OutputLog log;
    log.Register(touch);
    FakeJoystick fire(JoystickType::Fire);
    FakeJoystick move(JoystickType::Move);
    FakeAbilityButton button;
    touch.RegisterJoystick(fire);
    touch.RegisterJoystick(move);
    touch.RegisterAbilityButton(button);

    // One `Play` gives a press, an axis and a release. The same play comes out as fire and aim
    // from the fire joystick but as move from the move joystick, while an ability button fires
    // with the index it was pressed with, here 2.
    fire.Play(0);
    move.Play(0);
    button.press.Invoke(2);
    button.release.Invoke(2);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"fire+ 0", "aim 0 (0.50, 0.00) 0.50", "fire- 0", "move+ 0",
                                                   "move 0 (0.50, 0.00) 0.50", "move- 0", "fire+ 2", "fire- 2"}));

    EXPECT_EQ(ErrorOf([&] { touch.RegisterJoystick(fire); }), "Joystick is already added");
    EXPECT_EQ(ErrorOf([&] { touch.RegisterAbilityButton(button); }), "Button is already added");

    log.lines.clear();
    touch.UnregisterJoystick(fire);
    // Unregistering a source that is already out does nothing, unlike registering one twice, which
    // throws.
    touch.UnregisterJoystick(fire);
    touch.UnregisterAbilityButton(button);
    fire.Play(0);
    button.release.Invoke(1);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(touch.JoystickCount(), 1U);

    // The move joystick is still registered here, so its events do reach the scheme; only the
    // outputs behind it are empty. `Deactivate` is what takes the listeners off the source.
    touch.UnregisterOutputs();
    move.Play(0);
    EXPECT_TRUE(log.lines.empty()) << "an empty output swallows its input";
    touch.Deactivate();
    EXPECT_EQ(move.ListenerCount(), 0U);
}

TEST_F(ControlsManagerTest, SettingsAreTheRecordsCurrentObjects) {
    StoreType(PlayerControlsType::VirtualJoystick);
    ControlsManager::Activate();
    // A Cancel or a reload puts a new object in the record; the scheme serves its values.
    auto replaced = std::make_unique<MobileSettings>();
    replaced->SetCameraTideDistance(4.0F);
    UserDataStorage::Change([&](UserDataImp& data) { data.SetMobileSettings(std::move(replaced)); });
    // Compares pointers: the manager hands out the object that the record holds now, not one kept
    // from activation.
    EXPECT_EQ(Manager().GetControlsSettings(), UserDataStorage::Instance().MobileSettings());
    EXPECT_FLOAT_EQ(Manager().CameraTideDistance(), 4.0F);

    UserDataStorage::Change([](UserDataImp& data) {
        data.MobileSettings()->SetCameraTideDistance(std::numeric_limits<float>::quiet_NaN());
    });
    EXPECT_FLOAT_EQ(Manager().CameraTideDistance(), 0.0F) << "a stored NaN never reaches the camera";

    // With no settings in the record the touch scheme answers null and a distance of 0 instead of
    // failing. The gamepad scheme below gives the same two answers.
    UserDataStorage::Change([](UserDataImp& data) { data.SetMobileSettings(nullptr); });
    EXPECT_EQ(Manager().GetControlsSettings(), nullptr);
    EXPECT_FLOAT_EQ(Manager().CameraTideDistance(), 0.0F);

    ControlsManager::SetControlsType(PlayerControlsType::Gamepad);
    EXPECT_EQ(Manager().GetControlsSettings(), nullptr);
    EXPECT_FLOAT_EQ(Manager().CameraTideDistance(), 0.0F);

    ControlsManager::SetControlsType(PlayerControlsType::KeyboardAndMouse);
    // The keyboard scheme differs from touch here: for a missing record it serves defaults, and
    // the record itself stays null.
    UserDataStorage::Change([](UserDataImp& data) { data.SetKeyboardAndMouseSettings(nullptr); });
    auto* keys = dynamic_cast<const KeyboardAndMouseSettings*>(Manager().GetControlsSettings());
    ASSERT_NE(keys, nullptr) << "the defaults stand in for a missing record";
    EXPECT_EQ(keys->KeyUp, 119);
    EXPECT_EQ(UserDataStorage::Instance().KeyboardAndMouseSettings(), nullptr) << "and are not stored";
}

// The keyboard scheme on a camera at the origin (60 pixels a unit on the 1920x1080 screen).
class KeyboardPollTest : public ControlsManagerTest {
protected:
    void SetUp() override {
        ControlsManagerTest::SetUp();
        engine::Input::SetScreenSize({1920.0F, 1080.0F});
        engine::Scene::Current().CreateObject("Camera")->AddComponent<engine::Camera>();
        Frame();
        // The log is hooked straight to `keys`. The base set-up has deactivated the manager, so
        // these lines can only come from the scheme that `PollWith` polls.
        log.Register(keys);
    }

    // One frame with the input, then the poll as the overlay runs it in that frame.
    void PollWith(const std::function<void()>& input) {
        FrameWithInput(input);
        keys.Poll();
    }

    KeyboardAndMouseControls keys;
    OutputLog log;
};

TEST_F(KeyboardPollTest, MovementKeysGiveTheUnnormalisedSum) {
    using engine::KeyCode;
    struct Case {
        std::vector<KeyCode> held;
        std::string line;
    };
    // Diagonals keep both full components, (1, 1) instead of (0.71, 0.71). Of two opposite keys
    // one wins: W over S and A over D. With no movement key held, a "move- 0" comes on each poll,
    // not just on the first one.
    const std::vector<Case> cases = {
        {{KeyCode::W, KeyCode::D}, "move 0 (1.00, 1.00) 1.30"},
        {{KeyCode::W, KeyCode::S}, "move 0 (0.00, 1.00) 1.30"},
        {{KeyCode::A, KeyCode::D}, "move 0 (-1.00, 0.00) 1.30"},
        {{KeyCode::S, KeyCode::A}, "move 0 (-1.00, -1.00) 1.30"},
        {{}, "move- 0"},
        {{KeyCode::Q}, "move- 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Lets go of the keys that the previous case held, which would otherwise add to this one.
        engine::Input::Reset();
        log.lines.clear();
        // The second frame finds the keys already down and must give the same line: movement
        // follows the held state, not the moment of the press.
        for (int frame = 0; frame < 2; ++frame) {
            PollWith([&] {
                for (KeyCode key : c.held) {
                    engine::Input::PressKey(key);
                }
            });
        }
        EXPECT_EQ(log.WithoutAim(), (std::vector<std::string>{c.line, c.line})) << "every frame";
    }
}

TEST_F(KeyboardPollTest, TheMouseAimsAtItsWorldPointAndItsButtonsFire) {
    // The screen's centre is (960, 540) and a unit is 60 pixels, so the mouse is (1020 - 960) / 60
    // = 1 unit right and (540 - 420) / 60 = 2 units up.
    PollWith([] { engine::Input::MoveMouse({1020.0F, 420.0F}); });
    // Asserted because the next line reads the second entry; the first is the move line of the
    // same poll.
    ASSERT_EQ(log.lines.size(), 2U);
    EXPECT_EQ(log.lines[1], "aim 0 (1.00, 2.00) 1.00");

    struct Case {
        const char* name;
        std::function<void()> input;
        std::vector<std::string> lines;
    };
    // The order matters, as each case starts from the buttons the one before left: "held" presses
    // nothing itself. Fire1 sends its press and release when they happen, while Fire2 is silent on
    // the way down and sends both on the way up.
    const std::vector<Case> cases = {
        {"Fire1 down", [] { engine::Input::PressMouse(0); }, {"move- 0", "fire+ 0"}},
        {"Fire1 held", [] {}, {"move- 0"}},
        {"Fire1 up", [] { engine::Input::ReleaseMouse(0); }, {"move- 0", "fire- 0"}},
        {"Fire2 down", [] { engine::Input::PressMouse(1); }, {"move- 0"}},
        {"Fire2 up", [] { engine::Input::ReleaseMouse(1); }, {"move- 0", "fire+ 1", "fire- 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.lines.clear();
        PollWith(c.input);
        EXPECT_EQ(log.WithoutAim(), c.lines);
    }
}

TEST_F(KeyboardPollTest, StoredValuesTheInputDoesNotKnowNeverPressOrSpread) {
    // Only the binding for moving right keeps a usable key. The others get numbers that match no
    // input, and the speed gets infinity, which must not leak into the lines.
    UserDataStorage::Change([](UserDataImp& data) {
        KeyboardAndMouseSettings* s = data.KeyboardAndMouseSettings();
        s->HeadRotationSpeed = std::numeric_limits<float>::infinity();
        s->KeyUp = 0;
        s->KeyLeft = -5;
        s->Fire1 = 7;
        s->Fire2 = -1;
    });
    PollWith([] {
        // `None` is pressed on purpose: a stored key of 0 must not count as held because of it. D
        // is the control, showing that the poll still works.
        engine::Input::PressKey(engine::KeyCode::None);
        engine::Input::PressKey(engine::KeyCode::D);
        engine::Input::PressMouse(0);
        engine::Input::PressMouse(1);
    });
    PollWith([] {
        engine::Input::ReleaseMouse(0);
        engine::Input::ReleaseMouse(1);
    });
    // D stays down over both frames and gives the same line twice. Neither mouse button fires on
    // press or release, since the stored buttons 7 and -1 match neither.
    EXPECT_EQ(log.WithoutAim(), (std::vector<std::string>{"move 0 (1.00, 0.00) 1.30", "move 0 (1.00, 0.00) 1.30"}));
}

TEST_F(KeyboardPollTest, AnInputScriptDrivesThePollingStep) {
    engine::InputScript script = engine::InputScript::Parse("0.0 key_down w\n"
                                                            "0.0 key_down d\n"
                                                            "0.0 mouse_down 1\n"
                                                            "0.25 mouse_up 1\n"
                                                            "0.25 key_up w\n"
                                                            "0.25 key_up d\n");
    double now = 0.0;
    std::vector<std::vector<std::string>> frames;
    // The frames are at 0.0, 0.1, 0.2 and 0.3 s, so the events of 0.25 s fall due in the fourth.
    // The keys go down once, at 0.0, and count as held in the two frames after that.
    for (int frame = 0; frame < 4; ++frame) {
        log.lines.clear();
        PollWith([&] { script.Apply(now); });
        now += 0.1;
        frames.push_back(log.WithoutAim());
    }
    const std::vector<std::string> moving{"move 0 (1.00, 1.00) 1.30"};
    EXPECT_EQ(frames[0], moving);
    EXPECT_EQ(frames[1], moving);
    EXPECT_EQ(frames[2], moving);
    // Mouse button 1 is Fire2, which sends its press and release together when it is let go, in
    // the same frame in which the movement ends.
    EXPECT_EQ(frames[3], (std::vector<std::string>{"move- 0", "fire+ 1", "fire- 1"}));
}

} // namespace
