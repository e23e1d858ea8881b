/*
 * Drives the touch and keyboard settings pages through the real menu, user record and controls
 * manager, and checks what ends up stored, logged and shown. Tests open the controls form from the
 * login, edit through the page's own methods and then leave by back, Close or a dialog answer. An
 * edit goes straight into the user record, so the checks compare the live settings object, the
 * file after a flush and the page's change log. Form changes take effect over time, so checks on
 * the current form or the dialog come after Settle.
 */
#include "battle/players/LocalPlayer.h"
#include "battle/players/PlayerTemplates.h"
#include "battle/view/BugArt.h"
#include "core/ResourcesManager.h"
#include "core/UserDataStorage.h"
#include "core/tables/ArmoryDataConfig.h"
#include "core/tools/Json.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/services/AnalyticsService.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "frontend/controls/ControlsManager.h"
#include "frontend/controls/KeyboardAndMouseControls.h"
#include "frontend/controls/MobileControls.h"
#include "frontend/controls/VirtualJoystick.h"
#include "frontend/services/AnaliticsManager.h"
#include "frontend/ui/BattleOverForm.h"
#include "frontend/ui/BattleResultForm.h"
#include "frontend/ui/ConfigurationScene.h"
#include "frontend/ui/ControlsForm.h"
#include "frontend/ui/KeyboardAndMouseSettingsForm.h"
#include "frontend/ui/LoginForm.h"
#include "frontend/ui/MobileSettingsForm.h"
#include "network/NetworkManager.h"

#include "tests/frontend/ControlsTestSupport.h"
#include "tests/frontend/MenuFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The menus with the controls manager on a touch record, the settings form opened from the login.
class ControlsSettingsFixture : public MenuFixture {
protected:
    void SetUp() override {
        // The menus are activated by hand further down, once the touch scheme is stored and the
        // controls manager has been restarted, so the forms come up on that scheme.
        activate = false;
        MenuFixture::SetUp();
        UserDataStorage::Change(
            [](UserDataImp& data) { data.SetPlayerControlsType(PlayerControlsType::VirtualJoystick); });
        // The restart makes the manager begin from the type just stored, whatever it held before.
        ControlsManager::Deactivate();
        ControlsManager::Activate();
        MenuManager::Activate();
        Settle();
    }
    // Undoes process-wide state before the base fixture goes. The analytics part runs after each
    // test, although only the saving test activates that manager.
    void TearDown() override {
        ControlsManager::Deactivate();
        AnaliticsManager::Deactivate();
        AnaliticsManager::SetTestModeSource(nullptr);
        engine::AnalyticsService::ResetForTests();
        MenuFixture::TearDown();
    }

    ControlsForm& Form() const { return *menu->GetForm<ControlsForm>(); }
    MobileSettingsForm& Touch() const { return *Form().mobileSettingsForm; }
    // Waits the transition out, so callers find the form current and its page filled as soon as
    // this returns.
    void Open() {
        menu->TransitForm<ControlsForm>(true, true, false);
        Settle();
    }
    // Fetched afresh at each call: a Cancel can put another settings object into the record, and a
    // reference kept across it would be the old one.
    static const MobileSettings& Stored() { return *UserDataStorage::Instance().MobileSettings(); }
    // The touch settings as "UserData.dat" holds them once its writes are done.
    nlohmann::json FromFile() const {
        // Without the flush the read could find an older file.
        UserDataStorage::Flush();
        std::ifstream file(dir / "UserData.dat");
        std::stringstream text;
        text << file.rdbuf();
        // Takes the file in either form: text that does not decode as Base64 is parsed as it
        // stands. A missing section then throws at the lookup, so it fails the test instead of
        // passing as empty.
        const std::string stored = json_detail::TryDecodeBase64(text.str()).value_or(text.str());
        return nlohmann::json::parse(stored).at("MobileSettings");
    }
    bool DialogShown() const { return Window().IsOpen(); }
};

// The stored scheme is touch, so the mobile page is current and the keyboard page stays inactive.
// With nothing edited, back goes to the login without a question.
TEST_F(ControlsSettingsFixture, OpeningShowsThePageOfTheSchemeAndLeavingWithoutAnEditAsksNothing) {
    Open();
    ASSERT_TRUE(menu->IsCurrentForm<ControlsForm>());
    EXPECT_EQ(Form().CurrentPage(), static_cast<ControlsSettingsForm*>(&Touch()));
    EXPECT_TRUE(Touch().GetSceneObject().ActiveSelf());
    EXPECT_FALSE(Form().keyboardAndMouseSettingsForm->GetSceneObject().ActiveSelf());
    PressBack();
    Settle();
    EXPECT_FALSE(DialogShown());
    EXPECT_TRUE(menu->IsCurrentForm<LoginForm>());
}

TEST_F(ControlsSettingsFixture, AnEditArmsTheDialogAndResetKeepsTheFormAndTheDialog) {
    Open();
    Touch().SetVirtualJoystickSize(JoystickType::Fire, 520.0F);
    // In the file before any dialog: an abrupt end here loses nothing.
    EXPECT_FLOAT_EQ(FromFile().at("FireJoystickSize").get<float>(), 520.0F);
    PressBack();
    Settle();
    ASSERT_TRUE(DialogShown());
    ASSERT_TRUE(Window().CurrentSettings().has_value());
    EXPECT_EQ(Window().CurrentSettings()->Message(), "attention_msg_save_settings");
    EXPECT_EQ(Window().CurrentSettings()->Type(), MessageWindowDialogType::SaveCancelReset);
    // The third button is the reset of this dialog. It writes the defaults to the record and keeps
    // the form open, and the next back still asks, because the values now differ from what the
    // user came in with.
    Window().OnClickOther();
    Settle();
    EXPECT_TRUE(menu->IsCurrentForm<ControlsForm>());
    EXPECT_FLOAT_EQ(Stored().FireJoystickSize, Touch().DefaultSettings().FireJoystickSize);
    PressBack();
    Settle();
    EXPECT_TRUE(DialogShown());
}

TEST_F(ControlsSettingsFixture, CancelAfterResetRestoresTheEntryValuesAndTheSchemeServesThem) {
    // Written before the form opens, so these are the values Cancel has to bring back. The size
    // runs 450, 700 by the edit, the default by the reset, then 450 again; the left hand flag runs
    // true, false by the switch, false by the reset, then true.
    UserDataStorage::Change([](UserDataImp& data) {
        data.MobileSettings()->MoveJoystickSize = 450.0F;
        data.MobileSettings()->IsLeftHandControl = true;
    });
    Open();
    Touch().SetVirtualJoystickSize(JoystickType::Move, 700.0F);
    Touch().SwitchHands();
    Touch().ResetControls();
    EXPECT_FLOAT_EQ(Stored().MoveJoystickSize, Touch().DefaultSettings().MoveJoystickSize);
    EXPECT_FALSE(Stored().IsLeftHandControl);
    PressBack();
    Settle();
    Window().OnClickCancel();
    Settle();
    EXPECT_TRUE(menu->IsCurrentForm<LoginForm>());
    EXPECT_FLOAT_EQ(FromFile().at("MoveJoystickSize").get<float>(), 450.0F);
    EXPECT_TRUE(Stored().IsLeftHandControl);
    // The scheme reads the record's current object, not the one it saw before the Cancel.
    const auto* served = dynamic_cast<const MobileSettings*>(ControlsManager::Instance()->GetControlsSettings());
    // Compares addresses, so a copy with equal values would fail, and so would a settings object
    // of another type, which the cast turns into null.
    EXPECT_EQ(served, UserDataStorage::Instance().MobileSettings());
}

TEST_F(ControlsSettingsFixture, PositionsAreLoggedAsWholeNumbersWithHalvesAwayFromZero) {
    // The halves tell the rounding rule apart: 0.5 gives 1 and 2.5 gives 3, where rounding to even
    // would give 0 and 2. The -0.4 case also demands a plain 0, without the minus sign that a
    // rounded negative float would print.
    const struct {
        engine::Vector2 position;
        const char* text;
    } cases[] = {
        {{-600.4F, -239.6F}, "X: -600, Y: -240"}, {{0.5F, -0.5F}, "X: 1, Y: -1"},
        {{2.5F, -2.5F}, "X: 3, Y: -3"},           {{-0.4F, 0.4F}, "X: 0, Y: 0"},
        {{1234.0F, 0.0F}, "X: 1234, Y: 0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MobileSettingsForm::FormatPosition(c.position), c.text) << c.text;
    }
    Open();
    Touch().SetAbilityButtonPosition({-600.4F, -239.6F});
    ASSERT_EQ(Touch().ChangedSettings().size(), 1U);
    EXPECT_EQ(Touch().ChangedSettings()[0].first, "AbilityButtonPosition");
    EXPECT_EQ(Touch().ChangedSettings()[0].second, "X: -600, Y: -240");
    // Only the log text is rounded; the record keeps the fraction.
    EXPECT_NEAR(Stored().AbilityButtonPosition.X, -600.4F, 1e-3F);
}

TEST_F(ControlsSettingsFixture, SwitchingHandsLogsTheSideBeforeAndShowsTheOtherPanel) {
    Open();
    Touch().SwitchHands();
    EXPECT_TRUE(Stored().IsLeftHandControl);
    ASSERT_EQ(Touch().ChangedSettings().size(), 1U);
    // The entry names the side that was left, while the record already holds the new one. It is
    // therefore Right after the first switch and Left after the second.
    EXPECT_EQ(Touch().ChangedSettings()[0].second, "Right");
    EXPECT_TRUE(Touch().LeftHandControlsPanel->ActiveSelf());
    EXPECT_FALSE(Touch().RightHandControlsPanel->ActiveSelf());
    EXPECT_TRUE(Touch().btnSwapHands->IsOn());
    // A second switch replaces the entry.
    Touch().SwitchHands();
    ASSERT_EQ(Touch().ChangedSettings().size(), 1U);
    EXPECT_EQ(Touch().ChangedSettings()[0].second, "Left");
    EXPECT_TRUE(Touch().RightHandControlsPanel->ActiveSelf());
}

TEST_F(ControlsSettingsFixture, AResizeAtTheEndOfItsDragIsStoredAndLogged) {
    Open();
    VirtualJoystickResizer& fire = *Touch().RightHandFireJoystick;
    // Takes the place of the pointer's movement. The event given to the end of the drag is blank,
    // so the stored 610 can come only from the size already set on the resizer.
    fire.ResizeTargetAndSetColor(610.0F);
    engine::PointerEventData event;
    fire.OnEndDrag(event);
    EXPECT_FLOAT_EQ(Stored().FireJoystickSize, 610.0F);
    ASSERT_EQ(Touch().ChangedSettings().size(), 1U);
    EXPECT_EQ(Touch().ChangedSettings()[0].first, "FireJoystickSize");
    // Dialog settings that are present mean that the edit has armed the question asked on leaving.
    EXPECT_TRUE(Form().messageWindowSettings != nullptr);
}

TEST_F(ControlsSettingsFixture, SavingSendsTheChangeLogWithWhetherABattleIsOn) {
    // The key goes into the game data before the activation, so that the manager finds it when it
    // starts.
    GameDataStorage::UpdateData(R"({"TelvioProjectAPIKey": "0123456789abcdef0123456789abcdef"})");
    AnaliticsManager::Activate();
    // Prewarming and running battles count as being in battle; no battle and a finishing one do
    // not.
    const struct {
        BattleState state;
        bool inBattle;
    } cases[] = {{BattleState::None, false},
                 {BattleState::Prewarming, true},
                 {BattleState::Started, true},
                 {BattleState::Finishing, false}};
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        battle->SetBattleStateForTests(c.state);
        Open();
        Touch().SwitchCameraTideDistance(2.0F);
        Touch().SwitchHands();
        Form().CloseAndProcessSettings(true);
        Settle();
        // Each round switches hands once and saves, so the side left alternates: with 0 lines
        // collected it is Right, with 1 it is Left, and so on. The properties stand in the order
        // of the edits, distance first, and the distance is logged again each round although it is
        // set to the same 2.
        expected.push_back(std::string(R"({"event":"ControlsSettingsChanged","properties":{"IsInBattle":)") +
                           (c.inBattle ? "true" : "false") + R"(,"CameraTideDistance":2.0,"HandType":")" +
                           (expected.size() % 2 == 0 ? "Right" : "Left") + R"("}})");
    }
    std::vector<std::string> lines;
    std::ifstream file(engine::AnalyticsService::FilePath());
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    // Whole lines are compared in order, so an additional event or a different property order
    // fails as well.
    EXPECT_EQ(lines, expected);
}

TEST_F(ControlsSettingsFixture, CloseGoesBackByTheGameAndBattleState) {
    // Outside a battle the battle state does not matter and Close leads to the login. In battle,
    // prewarming and started lead to the result form and finishing to the over form, while a
    // finished battle leaves the controls form where it is.
    const struct {
        bool gameInBattle;
        BattleState state;
        const char* form;
    } cases[] = {
        {false, BattleState::Started, "LoginForm"},       {true, BattleState::Prewarming, "BattleResultForm"},
        {true, BattleState::Started, "BattleResultForm"}, {true, BattleState::Finishing, "BattleOverForm"},
        {true, BattleState::Finished, "ControlsForm"},
    };
    for (const auto& c : cases) {
        battle->GameInBattle = [&c] { return c.gameInBattle; };
        battle->SetBattleStateForTests(c.state);
        Open();
        Form().Close();
        Settle();
        EXPECT_EQ(menu->CurrentFormName(), c.form) << c.form;
        // Brings each round back to the same starting form, which matters most where Close has
        // changed nothing.
        menu->TransitForm<LoginForm>(true, true, false);
        Settle();
    }
    // The last lambda still refers to the local cases. They end with this test body, while the
    // teardown runs later and must not call it.
    battle->GameInBattle = nullptr;
}

TEST_F(ControlsSettingsFixture, StoredValuesThatAreNotUsableShowAsUsableOnesAndStayInTheFile) {
    UserDataStorage::Change([](UserDataImp& data) {
        data.MobileSettings()->SetCameraTideDistance(std::numeric_limits<float>::quiet_NaN());
        data.MobileSettings()->MoveJoystickSize = 0.0F;
        data.MobileSettings()->FireJoystickSize = std::numeric_limits<float>::infinity();
        data.MobileSettings()->AbilityButtonPosition = SVector2(engine::Vector2{std::nanf(""), 10.0F});
    });
    Open();
    // Each bad value has its own way out: a NaN distance shows as 0, a size of 0 shows as 400, and
    // for the infinite size and the NaN position it is enough that the shown number is finite.
    EXPECT_FLOAT_EQ(Touch().sliderTiedCameraDistance->Value(), 0.0F);
    EXPECT_FLOAT_EQ(Touch().RightHandMoveJoystick->CurrentSize(), 400.0F);
    EXPECT_TRUE(std::isfinite(Touch().RightHandFireJoystick->CurrentSize()));
    const engine::Vector2 fan =
        Touch().RightHandAbilitiesFun->GetComponent<engine::RectTransform>()->AnchoredPosition();
    EXPECT_TRUE(std::isfinite(fan.x));
    // Shown, not stored: the first fill of the slider is no edit.
    EXPECT_TRUE(std::isnan(Stored().CameraTideDistance()));
    EXPECT_TRUE(Touch().ChangedSettings().empty());
    EXPECT_EQ(Form().messageWindowSettings, nullptr);
}

TEST_F(ControlsSettingsFixture, TheTouchPageRegistersItsFourJoysticksAndASwitchAwayLeavesNothingBehind) {
    Open();
    auto* touch = dynamic_cast<MobileControls*>(&ControlsManager::Instance()->CurrentControls());
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touch->JoystickCount(), 4U);
    EXPECT_EQ(touch->ButtonCount(), 0U);
    // The test panel's switch while the form is up: the touch page leaves a scheme that is no
    // longer touch, and the keyboard page takes over.
    ControlsManager::SetControlsType(PlayerControlsType::KeyboardAndMouse);
    EXPECT_EQ(Form().CurrentPage(), static_cast<ControlsSettingsForm*>(Form().keyboardAndMouseSettingsForm.Get()));
    EXPECT_FALSE(Touch().GetSceneObject().ActiveSelf());
    EXPECT_NE(Form().keyboardAndMouseSettingsForm->Controls(), nullptr);
    ControlsManager::SetControlsType(PlayerControlsType::VirtualJoystick);
    // Fetched again, because the earlier pointer belongs to the scheme that was switched away
    // from.
    touch = dynamic_cast<MobileControls*>(&ControlsManager::Instance()->CurrentControls());
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touch->JoystickCount(), 4U);
    PressBack();
    Settle();
    // The scheme outlives the closed form, so the form has to take its joysticks out of it on
    // leaving.
    EXPECT_EQ(touch->JoystickCount(), 0U);
}

TEST_F(ControlsSettingsFixture, TheKeyboardLegendNamesTheStoredKeys) {
    // Only the record changes here, with no call to the controls manager, and the form still opens
    // on the keyboard page.
    UserDataStorage::Change([](UserDataImp& data) {
        data.SetPlayerControlsType(PlayerControlsType::KeyboardAndMouse);
        data.KeyboardAndMouseSettings()->KeyUp = 'i';
        data.KeyboardAndMouseSettings()->Fire2 = 7;
    });
    Open();
    KeyboardAndMouseSettingsForm& page = *Form().keyboardAndMouseSettingsForm;
    ASSERT_EQ(Form().CurrentPage(), static_cast<ControlsSettingsForm*>(&page));
    std::vector<std::string> shown;
    for (const auto& value : page.legendValues) {
        shown.push_back(value->GetText());
    }
    // The order is part of the check. The stored 'i' comes first and in upper case, and the 7
    // stored for Fire2 has no name to show, so it appears as a number sign and the number.
    EXPECT_EQ(shown, (std::vector<std::string>{"I", "S", "A", "D", "Mouse", "LMB", "#7"}));
    // No settings to edit: leaving asks nothing.
    PressBack();
    Settle();
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(page.Controls(), nullptr);
}

// With the player templates: the preview scene gets its bug.
class PreviewFixture : public ControlsSettingsFixture {
protected:
    // Art and templates are registered before the resources load, and the nickname is stored
    // before the form opens, so the preview bug finds all of them when it is spawned.
    void SetUp() override {
        ControlsSettingsFixture::SetUp();
        ArmoryDataConfig::ResetForTests();
        BugArt::Register();
        PlayerTemplates::Register();
        ResourcesManager::LoadResources();
        engine::Scene::Current().CreateObject("NetworkManager")->AddComponent<NetworkManager>();
        UserDataStorage::Change([](UserDataImp& data) { data.SetNickname("Beetle"); });
    }
    void TearDown() override {
        ResourcesManager::UnloadResources();
        ArmoryDataConfig::ResetForTests();
        ControlsSettingsFixture::TearDown();
    }
};

TEST_F(PreviewFixture, ThePreviewBugIsARevivedLocalPlayerFarFromTheArenaAndGoesWithTheForm) {
    Open();
    ConfigurationScene* scene = Form().Scene();
    ASSERT_NE(scene, nullptr);
    const engine::Vector3 at = scene->GetSceneObject().GetTransform().Position();
    EXPECT_FLOAT_EQ(at.x, 999.0F);
    EXPECT_FLOAT_EQ(at.y, 999.0F);
    LocalPlayer* bug = scene->SpawnedBug();
    ASSERT_NE(bug, nullptr);
    EXPECT_EQ(bug->Id(), ObjectId::Negative());
    EXPECT_EQ(bug->PlayerName(), "Beetle");
    EXPECT_EQ(bug->GetBodyType(), BodyType::Training);
    // Dead and Pending are ruled out one by one, since whichever other state a revived bug is in
    // will do.
    EXPECT_NE(bug->BodyState(), BattlePlayerBodyState::Dead);
    EXPECT_NE(bug->BodyState(), BattlePlayerBodyState::Pending);
    EXPECT_TRUE(bug->IsSubscribed()) << "steered by the active scheme";
    // Taken while the bug is alive: a handle can be asked later whether its target still exists,
    // which a raw pointer cannot.
    engine::Handle<LocalPlayer> kept(bug);
    PressBack();
    Settle();
    EXPECT_EQ(Form().Scene(), nullptr);
    EXPECT_FALSE(kept.IsValid()) << "the preview bug left with its scene";
}

} // namespace
