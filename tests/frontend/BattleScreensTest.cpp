/*
 * Walks the battle screens through their transitions and checks the texts they show, which screen
 * follows which, and when the controls overlay and the manager subscriptions are switched on and
 * off. A test starts a change with TransitForm, lets frames pass through Settle, Frames or a frame
 * loop, and only then reads widgets or the current form, because fades and banner animations need
 * frames to finish. The feed and scoreboard managers live around the menu fixture, since the
 * battle form subscribes to both. Hooks held in static state are replaced by lambdas over test
 * locals, so they are reset before a test returns.
 */
#include "MenuFixture.h"

#include "battle/ScoreboardManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frontend/ui/BattleForm.h"
#include "frontend/ui/BattleMessageForm.h"
#include "frontend/ui/BattleOverForm.h"
#include "frontend/ui/BattleResultForm.h"
#include "frontend/ui/ControlsForm.h"
#include "frontend/ui/IBattleControlsOverlay.h"
#include "frontend/ui/LoadingForm.h"
#include "frontend/ui/LogsManager.h"
#include "frontend/ui/SystemForm.h"

#include <string>
#include <vector>

namespace {

// Counts calls instead of drawing controls, so a test can tell one activation from two, which a
// plain on/off flag would hide.
class CountingOverlay : public engine::Component, public IBattleControlsOverlay {
public:
    void Activate() override { ++activations; }
    void Deactivate() override { ++deactivations; }
    int activations = 0;
    int deactivations = 0;
};

class BattleScreensTest : public MenuFixture {
protected:
    // Both managers are activated before the menu fixture, so they are already there for any form
    // it sets up.
    void SetUp() override {
        LogsManager::Activate();
        ScoreboardManager::Activate();
        MenuFixture::SetUp();
    }
    // Teardown runs in the reverse order: the menu goes first, while the managers its battle form
    // may still be subscribed to exist.
    void TearDown() override {
        MenuFixture::TearDown();
        ScoreboardManager::Deactivate();
        LogsManager::Deactivate();
    }
    static std::string Translated(const std::string& key) { return LanguageManager::Instance()->GetTranslation(key); }
    BattleForm& Battle() const { return *menu->GetForm<BattleForm>(); }
    // The overlay is a component of the battle form's own object, and the form only gets a pointer
    // to it. Call this before the transition to BattleForm, or the first activation is not
    // counted.
    CountingOverlay& AttachOverlay() {
        auto* overlay = Battle().GetSceneObject().AddComponent<CountingOverlay>();
        Battle().battleControlsUiHolder = overlay;
        return *overlay;
    }
    // The text of the playing row of a feed board, empty when none plays.
    static std::string PlayingLine(const LogsBoard& board) {
        // Rows are read by child index. Row(i) may give null, and an inactive row may keep old
        // text, so both are skipped; the first active row wins.
        for (std::size_t i = 0; i < board.GetSceneObject().ChildCount(); ++i) {
            if (const LogsBoardItem* row = board.Row(i); row != nullptr && row->IsActive()) {
                return row->leftText->GetText();
            }
        }
        return {};
    }
    // Stops at the first frame in which the count is reached, which leaves the form in the middle
    // of its fade. The limit of 20 frames keeps a broken form from hanging the test; the caller's
    // own checks then fail.
    void UntilAppearing(const CountingOverlay& overlay, int activations) {
        for (int i = 0; i < 20 && overlay.activations < activations; ++i) {
            Frame();
        }
    }
    static engine::Button& ButtonOf(const Form& form, const std::string& path) {
        engine::SceneObject* object = form.GetSceneObject().Find(path);
        EXPECT_NE(object, nullptr) << path;
        return *object->GetComponent<engine::Button>();
    }
};

TEST_F(BattleScreensTest, BannerTexts) {
    struct Case {
        const char* what;
        KillLogData kill;
        const char* killer;
        const char* messageKey;
        const char* victim;
    };
    // Names alone do not decide the message. Moth/Moth with the first flag set reads as
    // self-destruction and blanks both names, while Bot/Bot with that flag clear is still a
    // murder, shown as "Bot", the message and "Bot!". An empty killer or an empty victim also
    // gives the self-destroyed text.
    const std::vector<Case> cases{
        {"a murder", {"Ant", "Moth", false, true, false}, "Ant", "message_murder", "Moth!"},
        {"an environment kill", {"", "Moth", false, true, false}, "", "message_selfdestroyed", ""},
        {"an unknown victim", {"Ant", "", false, false, false}, "", "message_selfdestroyed", ""},
        {"a self-kill by id", {"Moth", "Moth", true, true, true}, "", "message_selfdestroyed", ""},
        // Two players may share a nickname: still a murder.
        {"two players of one name", {"Bot", "Bot", false, true, false}, "Bot", "message_murder", "Bot!"},
    };
    BattleKillMessageForm& banner = *menu->GetForm<BattleKillMessageForm>();
    for (const Case& c : cases) {
        banner.SetMessage(c.kill);
        EXPECT_EQ(banner.txKiller->GetText(), c.killer) << c.what;
        EXPECT_EQ(banner.txMessage->GetText(), Translated(c.messageKey)) << c.what;
        EXPECT_EQ(banner.txVictim->GetText(), c.victim) << c.what;
    }
    // Killer and victim have labels of their own, so a placeholder left in the translation would
    // be shown to the player as it is.
    EXPECT_EQ(Translated("message_murder").find("{0}"), std::string::npos) << "the middle word alone";
    // The banner still holds the Bot/Bot texts here, which makes the empty side labels proof that
    // the plain string overload clears them.
    banner.SetMessage(std::string("Terminator!"));
    EXPECT_EQ(banner.txMessage->GetText(), "Terminator!");
    EXPECT_EQ(banner.txKiller->GetText(), "");
    EXPECT_EQ(banner.txVictim->GetText(), "");
}

TEST_F(BattleScreensTest, TheOverBannerShowsItsOwnLayoutText) {
    menu->TransitForm<BattleOverMessageForm>(false, false, false);
    // Three frames are enough for the banner to appear but not to end; the 30 after the check
    // carry it past its end.
    Frames(3);
    EXPECT_EQ(menu->GetForm<BattleOverMessageForm>()->txMessage->GetText(), Translated("message_round_over"));
    Frames(30);
    EXPECT_TRUE(menu->IsCurrentForm<BattleOverForm>()) << "the banner's end moves to the final results";
}

TEST_F(BattleScreensTest, TheDeathBannersEndFollowsTheBattleState) {
    struct Case {
        BattleState state;
        bool toResult;
    };
    for (const Case& c : std::vector<Case>{
             {BattleState::Started, true}, {BattleState::Prewarming, true}, {BattleState::Finishing, false}}) {
        // Each round restarts from the loading screen, so the kill banner is shown anew and the
        // form left by the previous state cannot satisfy the checks.
        menu->TransitForm<LoadingForm>(false, false, false);
        Settle();
        // The state is set before the banner is shown, so it already holds when the banner ends:
        // Started and Prewarming lead to the result form, Finishing leaves the banner current.
        battle->SetBattleStateForTests(c.state);
        menu->TransitForm<BattleKillMessageForm>(false, false, false);
        Frames(45); // the fade-in, the banner's animation and the next transition
        EXPECT_EQ(menu->IsCurrentForm<BattleResultForm>(), c.toResult) << static_cast<int>(c.state);
        EXPECT_EQ(menu->IsCurrentForm<BattleKillMessageForm>(), !c.toResult) << static_cast<int>(c.state);
    }
}

TEST_F(BattleScreensTest, AHideDuringTheFadeInStillDeactivatesTheBattleScreen) {
    CountingOverlay& overlay = AttachOverlay();
    menu->TransitForm<BattleForm>(false, false, false);
    // Activation comes before the form counts as showed. The test needs exactly that gap, so it
    // waits for the overlay's counter and not for Settle, which would run the fade to its end.
    UntilAppearing(overlay, 1);
    Frame();
    ASSERT_FALSE(Battle().IsShowed()) << "still fading in";
    EXPECT_EQ(overlay.activations, 1);
    EXPECT_TRUE(LogsManager::Instance()->IsSubscribed(&Battle()));
    EXPECT_TRUE(ScoreboardManager::Instance()->IsSubscribed(&Battle()));
    menu->TransitForm<BattleKillMessageForm>(false, false, false);
    Settle();
    // Exactly one deactivation is expected: none would leave the overlay and both subscriptions
    // alive behind the banner, two would mean the hide ran twice.
    EXPECT_EQ(overlay.deactivations, 1);
    EXPECT_FALSE(LogsManager::Instance()->IsSubscribed(&Battle()));
    EXPECT_FALSE(ScoreboardManager::Instance()->IsSubscribed(&Battle()));
    EXPECT_FALSE(Battle().BattleTimer->Enabled());

    // The second pass lets the fade-in finish. The counters go from 1/1 to 2/1 while the form is
    // shown, then to 2/2 once the result form replaces it, so the interrupted pass left nothing
    // behind.
    menu->TransitForm<BattleForm>(false, false, false);
    Settle();
    EXPECT_EQ(overlay.activations, 2);
    EXPECT_EQ(overlay.deactivations, 1);
    menu->TransitForm<BattleResultForm>(false, false, false);
    Settle();
    EXPECT_EQ(overlay.deactivations, 2);
}

TEST_F(BattleScreensTest, TheActiveHandsFeedShowsTheLinesAndTheLeftHandChoiceStays) {
    menu->TransitForm<BattleForm>(false, false, false);
    Settle();
    EXPECT_TRUE(Battle().RightHandInterfacePanel->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(Battle().LeftHandInterfacePanel->GetSceneObject().ActiveSelf());
    // The killer's name is empty here, and the feed puts "system" in the left text instead.
    LogsManager::Instance()->PushLogKillEvent({"", "Me", false, true, false});
    EXPECT_EQ(PlayingLine(*Battle().RightHandLogsBoard), "system");

    // Changing the store does not move the panels of a form by itself in this test; the trip to
    // the result form and back makes the battle form activate again and read the choice.
    UserDataStorage::Change([](UserDataImp& data) {
        data.SetPlayerControlsType(PlayerControlsType::VirtualJoystick);
        data.MobileSettings()->IsLeftHandControl = true;
    });
    menu->TransitForm<BattleResultForm>(false, false, false);
    Settle();
    menu->TransitForm<BattleForm>(false, false, false);
    Settle();
    EXPECT_TRUE(Battle().LeftHandInterfacePanel->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(Battle().RightHandInterfacePanel->GetSceneObject().ActiveSelf());
    EXPECT_EQ(PlayingLine(*Battle().RightHandLogsBoard), "") << "every row hidden at activation";
    LogsManager::Instance()->PushLogKillEvent({"Ant", "Me", false, true, false});
    EXPECT_EQ(PlayingLine(*Battle().LeftHandLogsBoard), "Ant");

    // The keyboard scheme keeps the last hand choice.
    UserDataStorage::Change([](UserDataImp& data) {
        // The flag is cleared together with the switch to the keyboard, yet the left panel is
        // still expected, so the flag counts only under the touch scheme.
        data.SetPlayerControlsType(PlayerControlsType::KeyboardAndMouse);
        data.MobileSettings()->IsLeftHandControl = false;
    });
    menu->TransitForm<BattleResultForm>(false, false, false);
    Settle();
    menu->TransitForm<BattleForm>(false, false, false);
    Settle();
    EXPECT_TRUE(Battle().LeftHandInterfacePanel->GetSceneObject().ActiveSelf());
}

TEST_F(BattleScreensTest, TheFinalResultsAskForTheInterstitialEachTimeTheyAppear) {
    int requests = 0;
    // The hook is static and captures a local by reference, so it has to be set to null before
    // this test returns.
    BattleOverForm::ShowInterstitial = [&requests] { ++requests; };
    menu->TransitForm<BattleOverForm>(true, false, false);
    Settle();
    EXPECT_EQ(requests, 1);
    // Leaving for another form first makes the second transition a new appearance, which is what
    // raises the count from 1 to 2.
    menu->TransitForm<ControlsForm>(false, false, false);
    Settle();
    menu->TransitForm<BattleOverForm>(true, false, false);
    Settle();
    EXPECT_EQ(requests, 2);
    BattleOverForm::ShowInterstitial = nullptr;
}

TEST_F(BattleScreensTest, TheDeathScreenStopsTakingPressesWhenItStartsToHide) {
    menu->TransitForm<BattleResultForm>(false, false, false);
    Settle();
    BattleResultForm& result = *menu->GetForm<BattleResultForm>();
    EXPECT_TRUE(result.bodiesSelectView->isActivated);
    result.RebornPlayer();
    // No frame runs between RebornPlayer and this check, so the view must be switched off within
    // the call and not at the end of the fade.
    EXPECT_FALSE(result.bodiesSelectView->isActivated);
    Settle();
    EXPECT_TRUE(menu->IsCurrentForm<BattleForm>());
}

TEST_F(BattleScreensTest, EveryTestPanelButtonRunsItsOperation) {
    std::vector<std::string> calls;
    SystemForm::Operations& ops = SystemForm::Ops();
    // Ops() hands out a reference to shared state, so a copy is kept and written back at the end;
    // the lambdas below would otherwise outlive the calls vector they write to.
    const SystemForm::Operations saved = ops;
    ops.KillLocalPlayer = [&calls] { calls.emplace_back("kill"); };
    ops.SetEvalutionPoints = [&calls] { calls.emplace_back("points"); };
    ops.SetType = [&calls](BodyType type) { calls.push_back("type " + std::to_string(static_cast<int>(type))); };
    ops.UpdateConfigData = [&calls] { calls.emplace_back("update"); };
    ops.RestartRound = [&calls] { calls.emplace_back("restart"); };
    ops.CreateNewGameConfig = [&calls] { calls.emplace_back("config"); };
    ops.SetControlsType = [&calls](PlayerControlsType type) {
        calls.push_back("controls " + std::to_string(static_cast<int>(type)));
    };
    ops.SetGodMode = [&calls](bool on) { calls.push_back(on ? "god on" : "god off"); };
    ops.Exit = [&calls] { calls.emplace_back("exit"); };
    struct Case {
        const char* button;
        const char* call;
    };
    // Enum arguments are logged as their integer values, so "type 5" means the button passed the
    // BodyType whose value is 5. Renumbering either enum changes these strings.
    const std::vector<Case> cases{
        {"Panel/KillButton", "kill"},
        {"Panel/EvaluateButton", "points"},
        {"Panel/EvaluateToTrainingButton", "type 0"},
        {"Panel/EvaluateToReaperButton", "type 5"},
        {"Panel/EvaluateToTerminatorButton", "type 6"},
        {"Panel/UpdateConfigButton", "update"},
        {"Panel/RestartRoundButton", "restart"},
        {"Panel/CreateConfigButton", "config"},
        {"Panel/ControlsTouchButton", "controls 1"},
        {"Panel/ControlsGamepadButton", "controls 2"},
        {"Panel/ControlsKeyboardButton", "controls 3"},
        {"Panel/GodModeOnButton", "god on"},
        {"Panel/GodModeOffButton", "god off"},
        {"Panel/ExitButton", "exit"},
    };
    const SystemForm& panel = *menu->SystemForm;
    for (const Case& c : cases) {
        // With the list emptied before the press, comparing it with a one-element vector catches a
        // button that does nothing, runs twice or runs a neighbour's operation.
        calls.clear();
        ButtonOf(panel, c.button).OnClick().Invoke();
        EXPECT_EQ(calls, std::vector<std::string>{c.call}) << c.button;
    }
    ops = saved;
}

} // namespace
