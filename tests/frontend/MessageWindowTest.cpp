/*
 * Checks the message window through the menu manager: which layout a request selects, when its
 * buttons appear, what they run and how the back key behaves. Time is counted in frames of a tenth
 * of a second, so a five-second countdown takes about 50 frames after the fade-in. The tests
 * usually show a dialog, let it fade in, run frames to just before or just after a limit, then
 * press and look at counters raised by the actions. Frame counts leave a small margin on either
 * side of each limit.
 */
#include "MenuFixture.h"

#include <stdexcept>

namespace {

class MessageWindowTest : public MenuFixture {
protected:
    // Looks up the current layout on each call, so after a second request the helpers read the new
    // dialog. A message must have been shown first, since the result is dereferenced.
    MessageWindowContent& Layout() const { return *Window().CurrentContent(); }
    // Four of the five layouts have no timer, so the handle is tested before it is followed.
    // TimerText has no such test and fits only the timed layout.
    bool TimerShown() const { return Layout().timer && Layout().timer->GetSceneObject().ActiveSelf(); }
    std::string TimerText() const { return Layout().timer->GetText(); }
    // The fade-in of the window (half a second) and one more frame.
    void FadeIn() { Frames(6); }
};

TEST_F(MessageWindowTest, CountdownHoldsTheButtonsFromTheEndOfTheFadeIn) {
    int yes = 0;
    menu->ShowMessageWithTimer(
        "you_are_miss_battle", [&] { ++yes; }, 5);
    EXPECT_EQ(TimerText(), "5 s"); // written before the fade
    EXPECT_TRUE(TimerShown());
    EXPECT_FALSE(Window().ButtonsShown());
    FadeIn();
    ASSERT_TRUE(Window().IsShowed());
    // 48 frames are 4.8 s of the 5 s count, so the buttons are still held back. The 3 frames
    // further down bring it to 5.1 s, just past the end.
    Frames(48);
    EXPECT_FALSE(Window().ButtonsShown());
    menu->PressDialogButton(); // no button to press yet
    EXPECT_EQ(yes, 0);
    Frames(3);
    EXPECT_TRUE(Window().ButtonsShown());
    EXPECT_FALSE(TimerShown());
    EXPECT_TRUE(Window().IsOpen()); // it waits for the press
    menu->PressDialogButton();
    EXPECT_EQ(yes, 1);
}

TEST_F(MessageWindowTest, CountdownReadsTheWholeSecondsLeftAndNeverGoesUp) {
    menu->ShowMessageWithTimer("you_are_miss_battle", nullptr, 5);
    FadeIn();
    std::vector<std::string> texts;
    // The text is read before the frame is run, so the last entry is from the final frame in which
    // the count was still going.
    while (Window().IsCountingDown()) {
        texts.push_back(TimerText());
        Frame();
    }
    ASSERT_FALSE(texts.empty());
    // The fade-in helper runs one frame beyond the fade, so a little of the count is already used.
    // Whole seconds are cut, not rounded: 4.9 s left reads as 4.
    EXPECT_EQ(texts.front(), "4 s");
    EXPECT_EQ(texts.back(), "0 s");
    for (std::size_t i = 1; i < texts.size(); ++i) {
        // This compares strings, which orders them correctly only while the seconds have one
        // digit. With a ten-second count "10 s" would sort before "9 s".
        EXPECT_LE(texts[i], texts[i - 1]);
    }
}

TEST_F(MessageWindowTest, CountdownUsesTheMonotonicClockNotTheWallClock) {
    menu->ShowMessageWithTimer("you_are_miss_battle", nullptr, 5);
    FadeIn();
    // A wall clock set back an hour neither stops nor stretches the count.
    clock.SetUtc(clock.UtcNow() - std::chrono::hours(1));
    // 5.2 s of frame time completes the count, although the wall clock now reads almost an hour
    // earlier than at the start.
    Frames(52);
    EXPECT_TRUE(Window().ButtonsShown());
}

TEST_F(MessageWindowTest, TheTimeArgumentSetsTheCountdown) {
    menu->ShowMessageWithTimer("you_are_miss_battle", nullptr, 10);
    EXPECT_EQ(TimerText(), "10 s");
    FadeIn();
    // 6 s would be enough for a five-second count, so hidden buttons here show that the argument
    // is used. The next 42 frames reach 10.2 s.
    Frames(60);
    EXPECT_FALSE(Window().ButtonsShown());
    Frames(42);
    EXPECT_TRUE(Window().ButtonsShown());
}

TEST_F(MessageWindowTest, ALaterDialogGetsItsButtonsAndTheOldCountdownLeavesItAlone) {
    menu->ShowMessageWithTimer("you_are_miss_battle", nullptr, 5);
    FadeIn();
    // One second into the count, with about four left when the next dialog takes over.
    Frames(10);
    int retries = 0;
    menu->ShowConnectionErrorMessage("server_connection_error", [&] { ++retries; });
    EXPECT_TRUE(Window().ButtonsShown());
    EXPECT_FALSE(TimerShown());
    // 6 s run past the moment the replaced countdown would have ended, so anything it still did to
    // the new dialog would show in the checks below.
    Frames(60);
    EXPECT_TRUE(Window().ButtonsShown());
    EXPECT_FALSE(TimerShown());
    menu->PressDialogButton();
    EXPECT_EQ(retries, 1);
}

TEST_F(MessageWindowTest, ATimedDialogShownAgainCountsFromTheStart) {
    menu->ShowMessageWithTimer("you_are_miss_battle", nullptr, 5);
    FadeIn();
    // Three of the five seconds are used up before the same dialog is requested again.
    Frames(30);
    menu->ShowMessageWithTimer("you_are_miss_battle", nullptr, 5);
    EXPECT_EQ(TimerText(), "5 s");
    FadeIn();
    // The second count is now at about 4.1 s and still holds the buttons, while the first had only
    // 2 s left when it was replaced.
    Frames(40);
    EXPECT_FALSE(Window().ButtonsShown()); // the first count would have ended by now
    Frames(12);
    EXPECT_TRUE(Window().ButtonsShown());
}

TEST_F(MessageWindowTest, AButtonWithoutAnActionOnlyHides) {
    menu->ShowConnectionErrorMessage("server_connection_error", nullptr);
    FadeIn();
    Window().OnClickYes();
    // The window stops being open at the click itself, while its object stays active until the
    // fade-out ends. The 8 frames below cover that half second.
    EXPECT_FALSE(Window().IsOpen());
    Frames(8);
    EXPECT_FALSE(Window().GetSceneObject().ActiveSelf());
}

TEST_F(MessageWindowTest, ASecondRequestReplacesLayoutTextAndActions) {
    std::vector<std::string> ran;
    Window().ShowMessage(MessageWindowSettings(MessageWindowDialogType::NoOk, "attention_msg_exit",
                                               [&] { ran.push_back("exit"); }, nullptr, nullptr, {}));
    // One frame leaves the first dialog in the middle of its fade-in, so the replacement happens
    // while a transition is running.
    Frame();
    Window().ShowMessage(MessageWindowSettings(
        MessageWindowDialogType::SaveCancelReset, "attention_msg_save_settings", [&] { ran.push_back("save"); },
        [&] { ran.push_back("cancel"); }, [&] { ran.push_back("reset"); }, {}));
    // The dialog type selects the layout by position: SaveCancelReset is at index 3 and the
    // replaced NoOk at index 1.
    EXPECT_EQ(Window().CurrentContent(), Window().content[3].Get());
    EXPECT_FALSE(Window().content[1]->GetSceneObject().ActiveSelf());
    EXPECT_EQ(Layout().txMessage->GetText(),
              LanguageManager::Instance()->GetTranslation("attention_msg_save_settings"));
    // The comparison above would also hold if both texts were empty, so the text is checked on its
    // own.
    EXPECT_FALSE(Layout().txMessage->GetText().empty());
    Window().OnClickOther();
    EXPECT_EQ(ran, (std::vector<std::string>{"reset"}));
}

TEST_F(MessageWindowTest, EveryLayoutHasItsButtonsAndOnlyTheOkLayoutCountsDown) {
    // Button counts in layout order. Index 4 is the one-button layout and the one with a timer.
    const std::size_t buttons[] = {2, 2, 2, 3, 1};
    ASSERT_EQ(Window().content.size(), 5U);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Window().content[i]->buttons.size(), buttons[i]) << i;
        EXPECT_EQ(static_cast<bool>(Window().content[i]->timer), i == 4) << i;
    }
    // Removes the one-button layout that the connection error needs. The request then throws
    // instead of showing some other layout.
    Window().content.pop_back();
    EXPECT_THROW(menu->ShowConnectionErrorMessage("server_connection_error", nullptr), std::logic_error);
}

// The back key hides a question; a one-button dialog is the only way on, so there the back key
// presses its button once it is up and never just hides it.
TEST_F(MessageWindowTest, BackKeyNeverStrandsThePlayer) {
    // The action fails the test if it runs, so the back key has to close the question without
    // answering yes.
    Window().ShowMessage(MessageWindowSettings(MessageWindowDialogType::NoOk, "attention_msg_exit", [] { FAIL(); },
                                               nullptr, nullptr, {}));
    FadeIn();
    PressBack();
    EXPECT_FALSE(Window().IsOpen());
    // Lets the fade-out finish, so the next part starts from a hidden window.
    Frames(8);

    int retries = 0;
    menu->ShowConnectionErrorMessage("server_connection_error", [&] { ++retries; });
    FadeIn();
    PressBack();
    EXPECT_EQ(retries, 1);
    EXPECT_FALSE(Window().IsOpen());
    Frames(8);

    int replays = 0;
    menu->ShowMessageWithTimer(
        "you_are_miss_battle", [&] { ++replays; }, 5);
    FadeIn();
    PressBack();
    EXPECT_TRUE(Window().IsOpen()); // still counting: the back key waits
    EXPECT_EQ(replays, 0);
    // 5.2 s end the count, so the same key that was ignored before now presses the button.
    Frames(52);
    PressBack();
    EXPECT_EQ(replays, 1);
}

// A dialog replacing a shown one leaves one back-key entry: once it is answered, the back key
// no longer reaches the hidden window and its old action never runs again.
TEST_F(MessageWindowTest, AnAnsweredReplacedDialogTakesNoFurtherBackKey) {
    int retries = 0;
    menu->ShowConnectionErrorMessage("server_connection_error", [&] { ++retries; });
    FadeIn();
    menu->ShowConnectionErrorMessage("server_connection_error", [&] { ++retries; });
    FadeIn();
    const std::vector<Form*> handlers = MenuManager::EscapeHandlers();
    // Two requests for the same window must not register it twice, or one entry would be left over
    // after the answer.
    EXPECT_EQ(std::count(handlers.begin(), handlers.end(), &Window()), 1);
    Window().OnClickYes();
    Frames(8);
    PressBack();
    // Both dialogs raise the same counter, so a late run of either action would make it 2.
    EXPECT_EQ(retries, 1);
}

} // namespace
