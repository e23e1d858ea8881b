/*
 * Drives the menu through transitions, dialogs and back-key presses and checks which forms are
 * shown, hidden or current at each point. Tests start from an active menu resting on BlankForm,
 * except those that switch activation off to see the state straight after creation. A transition
 * changes the current form inside the call, but its fades need frames, so tests use Frame to stop
 * midway and Settle to let the fades end. Hook counters show whether a form was ever brought up,
 * which its state at the end alone could not tell.
 */
#include "MenuFixture.h"

#include "core/Exceptions.h"
#include "engine/Trace.h"
#include "frontend/ui/BattleForm.h"
#include "frontend/ui/BattleMessageForm.h"
#include "frontend/ui/BlankForm.h"
#include "frontend/ui/LiveBackground.h"
#include "frontend/ui/LoadingForm.h"
#include "frontend/ui/LoginForm.h"
#include "frontend/ui/SelectBodyForm.h"

#include <fstream>
#include <functional>

namespace {

// Returns the text of the InvalidOperationException that the call throws, so one EXPECT_EQ checks
// both the failure and its message. A call that does not throw yields "<no error>", and an
// exception of another type passes through and fails the test.
template <class F>
std::string ErrorOf(F&& call) {
    try {
        call();
    } catch (const InvalidOperationException& e) {
        return e.what();
    }
    return "<no error>";
}

// Counts how often a form's appear hooks ran.
struct AppearCounter {
    // The listeners hold a pointer to this counter, so it has to stay at its address while the
    // form can still run its hooks.
    explicit AppearCounter(Form& form) {
        form.OnWillAppearAction.AddListener([this] { ++willAppear; });
        form.OnAppearedAction.AddListener([this] { ++appeared; });
    }
    int willAppear = 0;
    int appeared = 0;
};

class FormFrameworkTest : public MenuFixture {};

class InactiveMenuTest : public MenuFixture {
protected:
    void SetUp() override {
        // Cleared before the base SetUp, which builds the menu. Set afterwards it would come too
        // late, and the tests here need a menu that is created but not yet active.
        activate = false;
        MenuFixture::SetUp();
    }
};

TEST_F(InactiveMenuTest, CreateLeavesEveryScreenInactiveAndNothingCurrent) {
    for (const auto& form : menu->Forms) {
        EXPECT_FALSE(form->GetSceneObject().ActiveSelf()) << form->TypeName();
    }
    EXPECT_FALSE(menu->MessageWindow->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(menu->LogoForm->GetSceneObject().ActiveSelf());
    EXPECT_EQ(menu->CurrentForm(), nullptr);
    EXPECT_EQ(ErrorOf([this] { menu->TransitForm<LoginForm>(true, true, false); }), "LayoutFragment not found");
}

TEST_F(InactiveMenuTest, MisuseFailsWithItsText) {
    EXPECT_EQ(ErrorOf([] { MenuManager::Create(); }), "MenuManager already created");
    MenuManager::Activate();
    EXPECT_EQ(ErrorOf([] { MenuManager::Activate(); }), "MenuManager is already active.");
    // The message window is kept in its own member beside Forms, so the search by type does not
    // find it even in an active menu.
    EXPECT_EQ(ErrorOf([this] { menu->GetForm<MessageWindow>(); }), "No available layouts");
    // With the list emptied the transition has no target. Its text differs from the one of
    // GetForm, so the two failures can be told apart.
    menu->Forms.clear();
    EXPECT_EQ(ErrorOf([this] { menu->TransitForm<LoginForm>(false, false, false); }),
              "No available layouts for transition");
}

TEST_F(FormFrameworkTest, ActivationShowsTheBlankFormWithBackgroundAndLogo) {
    EXPECT_TRUE(menu->IsCurrentForm<BlankForm>());
    EXPECT_TRUE(menu->GetForm<BlankForm>()->IsShowed());
    EXPECT_TRUE(menu->BackgroundForm->IsShowed());
    EXPECT_TRUE(menu->LogoForm->IsShowed());
    // Activation does not come from another form, so the previous form is null and the type check
    // must answer false for it.
    EXPECT_EQ(menu->PreviousForm(), nullptr);
    EXPECT_FALSE(menu->IsPreviousForm<BlankForm>());
}

TEST_F(FormFrameworkTest, GetFormFindsDerivedFormsAndIsCurrentFormComparesExactTypes) {
    // Asked for the base type, GetForm hands back the derived BattleKillMessageForm. IsCurrentForm
    // answers true for that same form only when asked for its exact type.
    BattleMessageForm* banner = menu->GetForm<BattleMessageForm>();
    EXPECT_EQ(banner->TypeName(), "BattleKillMessageForm");
    menu->TransitForm<BattleKillMessageForm>(false, false, false);
    EXPECT_TRUE(menu->IsCurrentForm<BattleKillMessageForm>());
    EXPECT_FALSE(menu->IsCurrentForm<BattleMessageForm>());
    EXPECT_TRUE(menu->IsPreviousForm<BlankForm>());
}

TEST_F(FormFrameworkTest, TransitionChangesTheCurrentFormAtOnceAndFadesAfter) {
    Form* blank = menu->CurrentForm();
    menu->TransitForm<LoginForm>(true, true, false);
    // Current and previous form switch before any frame has run; only the visibility lags behind.
    EXPECT_TRUE(menu->IsCurrentForm<LoginForm>());
    EXPECT_EQ(menu->PreviousForm(), blank);
    EXPECT_TRUE(menu->InTransition());
    EXPECT_TRUE(blank->IsShowed()); // its fade-out has not ended yet
    Settle();
    EXPECT_FALSE(menu->InTransition());
    EXPECT_FALSE(blank->IsShowed());
    EXPECT_FALSE(blank->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(menu->GetForm<LoginForm>()->IsShowed());
    EXPECT_TRUE(menu->BackgroundForm->IsShowed());
    EXPECT_TRUE(menu->LogoForm->IsShowed());

    // Without the background flag the background and, without the logo flag, the logo go.
    menu->TransitForm<SelectBodyForm>(false, false, false);
    Settle();
    EXPECT_TRUE(menu->GetForm<SelectBodyForm>()->IsShowed());
    EXPECT_FALSE(menu->BackgroundForm->IsShowed());
    EXPECT_FALSE(menu->LogoForm->IsShowed());

    // The background transition brings the background back and never touches the hidden logo.
    menu->TransitForm<LoadingForm>(true, false, false);
    Settle();
    EXPECT_TRUE(menu->BackgroundForm->IsShowed());
    EXPECT_FALSE(menu->LogoForm->IsShowed());
    EXPECT_FALSE(menu->LogoForm->GetSceneObject().ActiveSelf());
}

TEST_F(FormFrameworkTest, TransitionToTheCurrentFormOnlyStartsTheClock) {
    menu->TransitForm<LoginForm>(true, true, false);
    Settle();
    LoadingProgressManager::Instance()->InitializeProgress(2.0F, true);
    // Attached after the first transition has settled, so the regular appearance of the form is
    // not counted.
    AppearCounter login(*menu->GetForm<LoginForm>());
    // The arguments are background, logo and clock. As the target is already current, the first
    // two change nothing, which is why the logo stays up although its flag is false; only the
    // third, set in the second call, has an effect.
    menu->TransitForm<LoginForm>(false, false, false);
    EXPECT_FALSE(LoadingProgressManager::Instance()->IsRunning());
    menu->TransitForm<LoginForm>(false, false, true);
    EXPECT_TRUE(LoadingProgressManager::Instance()->IsRunning());
    EXPECT_FALSE(menu->InTransition());
    EXPECT_TRUE(menu->LogoForm->IsShowed());
    Settle();
    EXPECT_EQ(login.willAppear, 0);
}

TEST_F(FormFrameworkTest, TheClockStartsWhenTheTargetHasFadedIn) {
    LoadingProgressManager::Instance()->InitializeProgress(20.0F, true);
    menu->TransitForm<LoadingForm>(true, true, true);
    // After one frame the fades are still going. A clock running here would count time in which
    // the target cannot be seen yet.
    Frame();
    EXPECT_FALSE(LoadingProgressManager::Instance()->IsRunning());
    Settle();
    EXPECT_TRUE(LoadingProgressManager::Instance()->IsRunning());
}

// A transition asked for while another one still fades hides the earlier target; that target
// must never be shown afterwards (its appear hooks would run on a form that is not current).
TEST_F(FormFrameworkTest, AnOverlappingTransitionNeverShowsTheSupersededTarget) {
    LoginForm* login = menu->GetForm<LoginForm>();
    AppearCounter loginHooks(*login);
    menu->TransitForm<LoginForm>(true, true, false);
    // One frame puts the second request in the middle of the first transition.
    Frame();
    menu->TransitForm<LoadingForm>(true, true, false);
    // LoginForm counts as the previous form though it was never shown, because it became current
    // as soon as it was asked for.
    EXPECT_TRUE(menu->IsPreviousForm<LoginForm>());
    // Settled twice, so that a late show left over from the first transition would have time to
    // run and be counted.
    Settle();
    Settle();
    EXPECT_TRUE(menu->IsCurrentForm<LoadingForm>());
    EXPECT_TRUE(menu->GetForm<LoadingForm>()->IsShowed());
    EXPECT_EQ(loginHooks.willAppear, 0);
    EXPECT_FALSE(login->IsShowed());
    EXPECT_FALSE(login->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(menu->InTransition());
}

TEST_F(FormFrameworkTest, GoingBackMidTransitionEndsOnTheFirstForm) {
    BlankForm* blank = menu->GetForm<BlankForm>();
    AppearCounter loginHooks(*menu->GetForm<LoginForm>());
    menu->TransitForm<LoginForm>(false, true, false);
    Frame();
    // BlankForm becomes the target again while it is still fading out, so it must end shown, and
    // LoginForm must be dropped before its hooks run.
    menu->TransitForm<BlankForm>(false, true, false);
    Settle();
    Settle();
    EXPECT_TRUE(menu->IsCurrentForm<BlankForm>());
    EXPECT_TRUE(blank->IsShowed());
    EXPECT_EQ(loginHooks.willAppear, 0);
    EXPECT_FALSE(menu->InTransition());
}

TEST_F(FormFrameworkTest, ShowAndHideRunOnlyTheLatestCallbackAfterTheHook) {
    Form& logo = *menu->LogoForm;
    std::vector<std::string> calls;
    logo.OnHidedAction.AddListener([&] { calls.push_back("hided"); });
    logo.Hide([&] { calls.push_back("first"); });
    // The second call replaces the callback of the first, so "first" is never recorded. The hook
    // still runs once, ahead of the callback that is left.
    logo.Hide([&] { calls.push_back("second"); });
    EXPECT_TRUE(calls.empty()); // never inside the call
    Settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"hided", "second"}));
}

TEST_F(FormFrameworkTest, AFormShownTwiceIsTwiceOnTheBackKeyStack) {
    Form& logo = *menu->LogoForm;
    // The logo came up at activation without being a handler, so the stack starts empty. Two Show
    // calls then push two entries, and one Hide takes off just one of them.
    logo.IsEscapeHandler = true;
    logo.Show();
    logo.Show();
    EXPECT_EQ(MenuManager::EscapeHandlers().size(), 2U);
    logo.Hide();
    EXPECT_EQ(MenuManager::EscapeHandlers().size(), 1U);
}

TEST_F(FormFrameworkTest, BackKeyOnTheLoginScreenAsksBeforeQuitting) {
    menu->TransitForm<LoginForm>(true, true, false);
    // Ignored while the transition runs.
    PressBack();
    EXPECT_FALSE(Window().IsOpen());
    Settle();
    PressBack();
    ASSERT_TRUE(Window().IsOpen());
    EXPECT_EQ(Window().CurrentSettings()->Message(), "attention_msg_exit");
    EXPECT_EQ(Window().CurrentSettings()->Type(), MessageWindowDialogType::NoOk);
    // The window is now on top: the back key only hides the question.
    PressBack();
    EXPECT_FALSE(Window().IsOpen());
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    Settle();
    // Dismissing the question left the game running, so it is opened once more; only the yes
    // answer requests the quit.
    PressBack();
    Window().OnClickYes();
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    EXPECT_TRUE(Logged("Stop game"));
}

// A dialog that stays up while the forms change is on the back-key stack during the transition;
// the key must wait until the transition has ended.
TEST_F(FormFrameworkTest, BackKeyWaitsForTheTransitionWhileAHandlerIsUp) {
    int pressed = 0;
    // The callback counts button presses, which tells a key that was ignored from one that closed
    // the dialog.
    menu->ShowConnectionErrorMessage("server_connection_error", [&pressed] { ++pressed; });
    Settle();
    menu->TransitForm<LoadingForm>(true, true, false);
    // Both conditions must hold at the moment of the press. Without a running transition or
    // without a handler on the stack, an ignored key would prove nothing.
    ASSERT_TRUE(menu->InTransition());
    ASSERT_FALSE(MenuManager::EscapeHandlers().empty());
    PressBack();
    ASSERT_TRUE(menu->InTransition());
    EXPECT_TRUE(Window().IsOpen());
    EXPECT_EQ(pressed, 0);
    Settle();
    PressBack();
    EXPECT_FALSE(Window().IsOpen());
    EXPECT_EQ(pressed, 1) << "after the transition the key presses the dialog's button";
}

TEST_F(FormFrameworkTest, BackKeyWithNoHandlerDoesNothing) {
    ASSERT_TRUE(MenuManager::EscapeHandlers().empty());
    PressBack();
    EXPECT_TRUE(menu->IsCurrentForm<BlankForm>());
    EXPECT_FALSE(Window().IsOpen());
}

TEST_F(FormFrameworkTest, TraceNamesEveryFormShownAndHiddenAndEveryDialog) {
    const std::filesystem::path trace = dir / "trace.jsonl";
    std::filesystem::create_directories(dir);
    engine::Trace::Open(trace);
    menu->TransitForm<LoginForm>(true, true, false);
    Settle();
    menu->ShowConnectionErrorMessage("server_connection_error", nullptr);
    // Closed before the file is read back, so that the events are all in it.
    engine::Trace::Close();
    std::ifstream in(trace);
    std::vector<std::string> events;
    for (std::string line; std::getline(in, line);) {
        auto json = nlohmann::json::parse(line);
        // Other kinds of event are skipped, which leaves forms and dialogs in the order they were
        // written.
        if (json["event"] == "form_shown" || json["event"] == "form_hidden") {
            events.push_back(json["event"].get<std::string>() + " " + json["form"].get<std::string>());
        } else if (json["event"] == "dialog_shown") {
            events.push_back("dialog " + json["key"].get<std::string>());
        }
    }
    // The old form is reported hidden before the new one is shown, and a dialog's key comes before
    // its window. The background and logo stay up through this transition, so they add no events.
    const std::vector<std::string> expected{"form_hidden BlankForm", "form_shown LoginForm",
                                            "dialog server_connection_error", "form_shown MessageWindow"};
    EXPECT_EQ(events, expected);
}

} // namespace
