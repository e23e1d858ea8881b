/*
 * Runs the battle form with a real keyboard-and-mouse scheme and checks which presses reach the
 * battle and which belong to the HUD or the leave dialog. Input is injected in a frame, then the
 * scheme is polled, and what it sends is recorded as text lines in the log. The tests read that
 * log, so they clear it at the moment from which output matters. The poll has to follow the frame,
 * since the frame is what delivers the input.
 */
#include "MenuFixture.h"

#include "battle/ScoreboardManager.h"
#include "core/BattleControls.h"
#include "engine/Input.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/UiLayout.h"
#include "frontend/controls/KeyboardAndMouseControls.h"
#include "frontend/ui/BattleForm.h"
#include "frontend/ui/IBattleControlsOverlay.h"
#include "frontend/ui/LogsManager.h"
#include "frontend/ui/MessageWindow.h"

#include "tests/frontend/ControlsTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Fills the battle form's overlay slot and does nothing on either call, so the polls are the ones
// the tests make themselves.
class QuietOverlay : public engine::Component, public IBattleControlsOverlay {
public:
    void Activate() override {}
    void Deactivate() override {}
};

// The game's battle screen with the keyboard-and-mouse scheme polled after every frame, as the
// keyboard overlay polls it.
class HudPressTest : public MenuFixture {
protected:
    void SetUp() override {
        LogsManager::Activate();
        ScoreboardManager::Activate();
        engine::Input::SetScreenSize({1920.0F, 1080.0F});
        engine::Renderer::SetActive(&screen);
        MenuFixture::SetUp();
        BattleForm& form = *menu->GetForm<BattleForm>();
        // The overlay is in place before the form is entered on the next line.
        form.battleControlsUiHolder = form.GetSceneObject().AddComponent<QuietOverlay>();
        menu->TransitForm<BattleForm>(false, false, false);
        Settle();
        log.Register(controls);
    }
    void TearDown() override {
        MenuFixture::TearDown();
        // The active renderer is a shared pointer to a member of this fixture, so it is cleared
        // before that member is destroyed.
        engine::Renderer::SetActive(nullptr);
        ScoreboardManager::Deactivate();
        LogsManager::Deactivate();
        // The block is shared state too: a test that ends with the dialog open must not leave the
        // next one without input.
        BattleControls::SetInputBlocked(false);
    }

    engine::Vector2 CentreOf(const std::string& path) const {
        engine::SceneObject* object = menu->GetForm<BattleForm>()->GetSceneObject().Find(path);
        EXPECT_NE(object, nullptr) << path;
        engine::UiFrame frame;
        EXPECT_TRUE(engine::UiLayout::FrameOf(*object, 1920.0F, 1080.0F, frame));
        const engine::Rect r = frame.ScreenRect();
        return {r.x + r.width / 2.0F, r.y + r.height / 2.0F};
    }
    // Press and release fall in separate frames with a poll after each, so the scheme sees both
    // the down and the up.
    void Click(engine::Vector2 at) {
        FrameWithInput([at] {
            engine::Input::MoveMouse(at);
            engine::Input::PressMouse(0);
        });
        controls.Poll();
        FrameWithInput([] { engine::Input::ReleaseMouse(0); });
        controls.Poll();
    }
    // Either edge counts as firing, so a lone release is caught as well as a press.
    bool Fired() const {
        const std::vector<std::string> lines = log.WithoutAim();
        return std::find(lines.begin(), lines.end(), "fire+ 0") != lines.end() ||
               std::find(lines.begin(), lines.end(), "fire- 0") != lines.end();
    }

    engine::NullRenderer screen{1920, 1080};
    KeyboardAndMouseControls controls;
    OutputLog log;
};

TEST_F(HudPressTest, TheExitButtonOpensTheLeaveDialogWithoutFiring) {
    Click(CentreOf("BattleExitButton"));
    EXPECT_TRUE(Window().IsOpen()) << "the press was the exit button's";
    EXPECT_FALSE(Fired());
}

TEST_F(HudPressTest, WhileTheDialogIsOpenTheControlsTakeNoInput) {
    Click(CentreOf("BattleExitButton"));
    ASSERT_TRUE(Window().IsOpen());
    log.lines.clear();
    FrameWithInput([] { engine::Input::PressKey(engine::KeyCode::W); });
    controls.Poll();
    Click({960.0F, 400.0F});
    // An empty log passes too: the rule is that nothing but a stop of the walk may appear.
    for (const std::string& line : log.lines) {
        EXPECT_EQ(line, "move- 0") << "only stops pass while the dialog is up";
    }

    Window().EscapeHandler(); // the question goes away: the battle takes input again
    Frames(2);
    log.lines.clear();
    Click({960.0F, 400.0F});
    EXPECT_TRUE(Fired()) << "a press on the arena fires";
}

TEST_F(HudPressTest, AKeyHeldWhileTheDialogOpensStopsTheBug) {
    FrameWithInput([] { engine::Input::PressKey(engine::KeyCode::W); });
    controls.Poll();
    ASSERT_FALSE(log.WithoutAim().empty());
    // Finding the text at position 0 is a prefix test: "move 0" with any direction after it
    // matches, "move- 0" does not.
    ASSERT_EQ(log.WithoutAim().back().rfind("move 0", 0), 0U) << "W walks";
    Click(CentreOf("BattleExitButton"));
    ASSERT_TRUE(Window().IsOpen());
    log.lines.clear();
    Frames(1);
    controls.Poll(); // W still held
    const std::vector<std::string> lines = log.WithoutAim();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "move- 0") << "the held key must not keep the bug walking under the dialog";
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("move 0", 0) == 0; }),
              0);
}

TEST_F(HudPressTest, APressMadeUnderTheDialogDoesNotFireWhenReleasedAfterIt) {
    Click(CentreOf("BattleExitButton"));
    ASSERT_TRUE(Window().IsOpen());
    FrameWithInput([] {
        engine::Input::MoveMouse({960.0F, 400.0F});
        engine::Input::PressMouse(0);
    });
    controls.Poll();
    Window().EscapeHandler();
    Frames(2);
    // Cleared after the dialog has closed, so the check below sees just what the release causes.
    log.lines.clear();
    FrameWithInput([] { engine::Input::ReleaseMouse(0); });
    controls.Poll();
    EXPECT_FALSE(Fired()) << "the press belonged to the dialog's time";
}

} // namespace
