/*
 * Drives the menu screens as a player would: entering a nickname, opening and leaving the
 * settings, watching the loading bar and choosing a body. Each test moves the menu manager to a
 * form, usually lets the transition settle, then acts on the form and checks the stores, the
 * battle flags or the current form. The menus, managers and stores stay alive for the whole test,
 * so cases in a loop build on the state left by the previous round.
 */
#include "MenuFixture.h"

#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/ui/BattleForm.h"
#include "frontend/ui/BodiesSelectContentProvider.h"
#include "frontend/ui/ControlsForm.h"
#include "frontend/ui/LiveBackground.h"
#include "frontend/ui/LoadingForm.h"
#include "frontend/ui/LoginForm.h"
#include "frontend/ui/SelectBodyForm.h"
#include "frontend/ui/TutorialAgent.h"

namespace {

class ScreensTest : public MenuFixture {
protected:
    // The layout's tutorials are done, so the presses reach the login.
    LoginForm& ShowLogin() {
        UserDataStorage::Change([](UserDataImp& data) {
            data.CompleteTutorialsRaw = {"TutorialPlay", "TutorialSettings"};
        });
        menu->TransitForm<LoginForm>(true, true, false);
        Settle();
        return *menu->GetForm<LoginForm>();
    }
    // Changes the limit while the login screen is open, so the check has to read the current value
    // at each press.
    static void SetMinimalLength(int minimal) {
        GameDataStorage::UpdateData(R"({"MinimalNicknameLength":)" + std::to_string(minimal) + "}");
    }
    static std::string Translated(const std::string& key) { return LanguageManager::Instance()->GetTranslation(key); }
};

// A tutorial agent under the test's control: the flag decides whether it claims a press, and the
// counter shows how often it was asked to appear.
class PendingTutorial : public TutorialAgent {
public:
    bool TryActivateTutorial() override { return pending; }
    void TryShowTutorial() override { ++shown; }
    bool pending = true;
    int shown = 0;
};

TEST_F(ScreensTest, NicknameChecks) {
    struct Case {
        const char* nickname;
        int minimal;
        LoginForm::LoginResult result;
        const char* refusal;
    };
    // A null refusal marks a name that is accepted. The last two rows separate characters from
    // bytes: the three Cyrillic letters take six bytes in UTF-8 and pass a minimum of 3, while the
    // single Chinese character takes three bytes and still fails a minimum of 2.
    const std::vector<Case> cases{
        {"", 1, LoginForm::LoginResult::Empty, "enteryourname"},
        {"a", 1, LoginForm::LoginResult::Requested, nullptr},
        {"", 3, LoginForm::LoginResult::Empty, "enteryourname"},
        {"ab", 3, LoginForm::LoginResult::TooShort, "nameistooshort"},
        {"abc", 3, LoginForm::LoginResult::Requested, nullptr},
        {"Жук", 3, LoginForm::LoginResult::Requested, nullptr}, // characters, not bytes
        {"虫", 2, LoginForm::LoginResult::TooShort, "nameistooshort"},
    };
    LoginForm& login = ShowLogin();
    for (const Case& c : cases) {
        SetMinimalLength(c.minimal);
        // Puts a known name back before each case, so a refused entry that got stored after all
        // would be noticed.
        UserDataStorage::Change([](UserDataImp& data) { data.SetNickname("stored"); });
        // The trigger count adds up over all cases on the same form, so each case compares with
        // its own starting value.
        const int shakes = login.AnimatorName->TriggerCount("Shake");
        login.SetEntry(c.nickname);
        EXPECT_EQ(login.Login(), c.result) << c.nickname;
        const std::string hint = login.TextNickName->text()->GetText();
        if (c.refusal != nullptr) {
            EXPECT_EQ(login.AnimatorName->TriggerCount("Shake"), shakes + 1) << c.nickname;
            // The minimum is passed to fill a placeholder in the text, so the hint names the limit
            // in force for this case.
            EXPECT_EQ(hint, LanguageManager::Instance()->GetTranslation(c.refusal, c.minimal)) << c.nickname;
            EXPECT_EQ(UserDataStorage::Instance().Nickname(), "stored") << "a refused name is not stored";
        } else {
            EXPECT_EQ(login.AnimatorName->TriggerCount("Shake"), shakes) << c.nickname;
            // The room reads the stored nickname: it is the one that passed the check.
            EXPECT_EQ(UserDataStorage::Instance().Nickname(), c.nickname);
        }
    }
    // Confirms that the raw text really has the placeholder. Without it the comparison above could
    // not tell one limit from another.
    EXPECT_NE(Translated("nameistooshort").find("{0}"), std::string::npos);
}

TEST_F(ScreensTest, TheLoginScreenShowsTheStoredNicknameAndTheHint) {
    UserDataStorage::Change([](UserDataImp& data) { data.SetNickname("Beetle"); });
    LoginForm& login = ShowLogin();
    EXPECT_EQ(login.Entry(), "Beetle");
    EXPECT_EQ(login.TextNickName->text()->GetText(), Translated("login_hint"));
    // Changing the entry alone leaves the store as it was; the name is written by SaveNickname.
    login.SetEntry("Mantis");
    EXPECT_EQ(UserDataStorage::Instance().Nickname(), "Beetle");
    login.SaveNickname();
    EXPECT_EQ(UserDataStorage::Instance().Nickname(), "Mantis");
}

TEST_F(ScreensTest, TheEntryTakesAtMostTheMaximalLengthAndEndingTheEditStoresIt) {
    LoginForm& login = ShowLogin();
    const int maximal = GameDataStorage::Instance().MaximalNicknameLength();
    EXPECT_EQ(login.inputNickName->CharacterLimit(), maximal);
    // Five characters over the limit, in single-byte letters. The entry is cut to the limit, not
    // rejected.
    login.SetEntry(std::string(static_cast<std::size_t>(maximal) + 5, 'x'));
    EXPECT_EQ(LoginForm::CharacterCount(login.Entry()), maximal);
    // Opening and closing the field is a complete edit, and closing it stores the text without a
    // login press.
    login.inputNickName->ActivateInputField();
    Frame();
    login.inputNickName->DeactivateInputField();
    EXPECT_EQ(UserDataStorage::Instance().Nickname(), login.Entry());
}

TEST_F(ScreensTest, APendingTutorialTakesTheLoginPressInstead) {
    LoginForm& login = ShowLogin();
    // The layout's own agent is removed, so the pending one added next is the one that answers for
    // the form.
    engine::Scene::Current().Destroy(login.GetComponent<TutorialAgent>());
    auto* tutorial = login.GetSceneObject().AddComponent<PendingTutorial>();
    login.SetEntry("Ant");
    EXPECT_EQ(login.Login(), LoginForm::LoginResult::Tutorial);
    EXPECT_EQ(tutorial->shown, 1);
    // The tutorial takes the press before the nickname is stored.
    EXPECT_EQ(UserDataStorage::Instance().Nickname(), "");
    tutorial->pending = false; // completed: the next press checks again and asks for a room
    EXPECT_EQ(login.Login(), LoginForm::LoginResult::Requested);
    EXPECT_EQ(UserDataStorage::Instance().Nickname(), "Ant");
}

TEST_F(ScreensTest, SettingsAndBackReturnToTheLoginScreen) {
    LoginForm& login = ShowLogin();
    login.ShowSettingsForm();
    EXPECT_TRUE(menu->IsCurrentForm<ControlsForm>());
    // The settings are the current form from the request on, but the transition still runs. Back
    // is pressed only after it has ended; the next test covers the earlier moments.
    Settle();
    PressBack();
    EXPECT_TRUE(menu->IsCurrentForm<LoginForm>());
}

TEST_F(ScreensTest, BackFromTheSettingsSoonAfterEnteringThemKeepsTheBackgroundAndTheLogo) {
    // Leaving the login screen fades the logo out at once and the background once the login
    // form has gone: a Back during either fade-out must bring them back.
    for (double afterSettings : {0.0, 0.2, 0.4, 0.6, 0.8, 1.2}) {
        LoginForm& login = ShowLogin();
        login.ShowSettingsForm();
        // Rounding is needed here: 0.6 / 0.1 comes out just below 6 in floating point, and a plain
        // cast would run five frames.
        const int frames = static_cast<int>(std::lround(afterSettings / 0.1));
        Frames(frames);
        // Close is called directly because PressBack runs frames of its own. With a wait of 0.0
        // the settings are thus left in the very frame they were entered.
        menu->GetForm<ControlsForm>()->Close();
        Settle();
        ASSERT_TRUE(menu->IsCurrentForm<LoginForm>());
        EXPECT_TRUE(login.IsShowed()) << afterSettings;
        // The cast gives both list entries the type Form*, which the loop needs to deduce a single
        // element type.
        for (Form* fixed : {static_cast<Form*>(menu->BackgroundForm.Get()), menu->LogoForm.Get()}) {
            EXPECT_TRUE(fixed->IsShowed()) << fixed->TypeName() << " after " << afterSettings;
            EXPECT_TRUE(fixed->GetSceneObject().ActiveSelf()) << fixed->TypeName() << " after " << afterSettings;
            // A form can still be active while a late fade-out is about to hide it, so the fade is
            // checked too.
            EXPECT_FALSE(fixed->IsFadingOut()) << fixed->TypeName() << " after " << afterSettings;
        }
    }
}

TEST_F(ScreensTest, TheLoadingBarFollowsTheClockWhileShown) {
    LoadingForm& loading = *menu->GetForm<LoadingForm>();
    const float full = loading.trFillerBlack->LocalRect().width;
    struct Case {
        float value;
        float width;
        const char* text;
    };
    for (const Case& c :
         {Case{0.0F, 0.0F, "0%"}, Case{0.5F, 0.5F, "50%"}, Case{0.999F, 0.999F, "99%"}, Case{1.0F, 1.0F, "100%"}}) {
        // The white bar gets the given share of the black bar's width. The percentage is cut, not
        // rounded, so 0.999 reads 99% and 100% appears only at the end.
        loading.RefreshProgress(c.value);
        EXPECT_FLOAT_EQ(loading.trFillerWhite->SizeDelta().x, full * c.width) << c.text;
        EXPECT_EQ(loading.txProgress->GetText(), c.text);
    }

    LoadingProgressManager& loadingClock = *LoadingProgressManager::Instance();
    loadingClock.InitializeProgress(10.0F, true);
    menu->TransitForm<LoadingForm>(true, true, true);
    Settle();
    ASSERT_TRUE(loadingClock.IsRunning());
    Frames(10);
    // Updating by hand right before the comparison makes the text and Progress() describe the same
    // moment.
    loadingClock.Update();
    EXPECT_EQ(loading.txProgress->GetText(), std::to_string(static_cast<int>(loadingClock.Progress() * 100.0F)) + "%");
    EXPECT_GT(loadingClock.Progress(), 0.0F);
    menu->TransitForm<LoginForm>(true, true, false);
    // The text is taken as soon as the form is being left. A second of frames and another update
    // must not change it, although the clock is updated as before.
    const std::string shown = loading.txProgress->GetText();
    Frames(10);
    loadingClock.Update();
    EXPECT_EQ(loading.txProgress->GetText(), shown);
}

TEST_F(ScreensTest, TheBodyChoiceFillsItsSlotsAndSpawnsOnce) {
    SelectBodyForm& select = *menu->GetForm<SelectBodyForm>();
    ASSERT_EQ(select.BodiesSelect->Slots.size(), BodiesDataConfig::GetAvailableBodies().size());
    menu->TransitForm<SelectBodyForm>(false, false, false);
    // Requesting the form does not yet load the battle; that waits until the form begins to show
    // during the transition.
    EXPECT_FALSE(battle->IsBattleLoaded);
    Settle();
    EXPECT_TRUE(battle->IsBattleLoaded); // set when it started to show
    for (const auto& slot : select.BodiesSelect->Slots) {
        auto row = BodiesDataConfig::GetStats(slot->Type);
        ASSERT_TRUE(row);
        EXPECT_EQ(slot->Capture->GetText(), Translated(row->bodyName));
        EXPECT_FALSE(slot->Capture->GetText().empty());
        // The bars take the view values of the body's data row directly as fill amounts.
        EXPECT_FLOAT_EQ(slot->Health->FillAmount(), row->viewHealth);
        EXPECT_FLOAT_EQ(slot->Power->FillAmount(), row->viewPower);
        EXPECT_FLOAT_EQ(slot->Speed->FillAmount(), row->viewSpeed);
    }
    BodiesSelectSlotView& stalker = *select.BodiesSelect->Slots[3];
    // The slot is picked by index, so its type is confirmed first. A changed order of bodies would
    // otherwise make the test click another one.
    ASSERT_EQ(stalker.Type, BodyType::Stalker);
    stalker.Click();
    EXPECT_TRUE(battle->IsPlayerReadyToPlay);
    EXPECT_TRUE(menu->IsCurrentForm<BattleForm>());
    // The first click raised the flag. It is lowered by hand so that a second click taking effect
    // would be visible.
    battle->IsPlayerReadyToPlay = false;
    select.BodiesSelect->Slots[0]->Click(); // the same frame: the view stopped taking presses
    EXPECT_FALSE(battle->IsPlayerReadyToPlay);
    // The ignored click must not start another transition either, which would change what counts
    // as the previous form.
    EXPECT_TRUE(menu->IsPreviousForm<SelectBodyForm>());
}

TEST_F(ScreensTest, TheContentProviderOffersTheSelectableBodies) {
    auto* provider = menu->GetForm<SelectBodyForm>()->BodiesSelect->contentProvider.Get();
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider->Length(), 5);
    // GetObject takes a position in the list, while Caption below takes the numeric value of the
    // body type. The two arguments are not interchangeable.
    EXPECT_EQ(provider->GetObject<BodyType>(0), BodyType::Armored);
    EXPECT_EQ(provider->Caption(static_cast<int>(BodyType::Reaper)), Translated("body_Reaper"));
}

} // namespace
