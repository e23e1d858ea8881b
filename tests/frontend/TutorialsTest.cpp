/*
 * Walks the login screen's tutorials through the overlay that shows them: a login attempt offers a
 * tutorial in place of the login, a copy is put over the highlighted element, and a press
 * completes the tutorial and brings the element back. Progress lives in UserDataStorage, so a test
 * picks the tutorial on offer by writing the completed list or by replacing the agent's own list.
 * Settle() lets the fades run to their end, while a single Frame() catches the overlay half-way.
 */
#include "MenuFixture.h"

#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"
#include "frontend/ui/ControlsForm.h"
#include "frontend/ui/CustomButton.h"
#include "frontend/ui/LoginForm.h"
#include "frontend/ui/TutorialAgent.h"
#include "frontend/ui/TutorialsForm.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class TutorialsTest : public MenuFixture {
protected:
    LoginForm& ShowLogin() {
        menu->TransitForm<LoginForm>(true, true, false);
        Settle();
        LoginForm& login = *menu->GetForm<LoginForm>();
        login.SetEntry("Ant");
        return login;
    }
    TutorialsForm& Overlay() const { return *menu->TutorialsForm; }
    TutorialAgent& Agent() const { return *menu->GetForm<LoginForm>()->GetComponent<TutorialAgent>(); }
    static std::vector<std::string> Completed() {
        const auto done = UserDataStorage::Instance().CompleteTutorials();
        return {done.begin(), done.end()};
    }
    // Takes the element's bare name, even when the element itself sits deeper: "Panel/LoginButton"
    // has its copy found from the overlay as "LoginButton" plus the suffix. The result is null
    // while no such copy exists.
    engine::SceneObject* Copy(const std::string& name) const {
        return Overlay().GetSceneObject().Find(name + TutorialsForm::CopySuffix);
    }
    // Runs the button's listeners directly, with no hit test, so it works even while the overlay
    // is fading. Click() is the one that also proves which object takes the press.
    static void Press(engine::SceneObject& object) { object.GetComponent<engine::Button>()->OnClick().Invoke(); }
    // A real mouse click at the middle of `object`, through the event system.
    void Click(const engine::SceneObject& object) {
        engine::UiFrame frame;
        ASSERT_TRUE(engine::UiLayout::FrameOf(object, 1920.0F, 1080.0F, frame));
        const engine::Rect r = frame.ScreenRect();
        // The rectangle starts at a corner, so half the size is added: x 800 and width 320 give
        // 960, the middle of a 1920 wide screen.
        const engine::Vector2 at{r.x + r.width / 2.0F, r.y + r.height / 2.0F};
        FrameWithInput([at] {
            engine::Input::MoveMouse(at);
            engine::Input::PressMouse(0);
        });
        FrameWithInput([] { engine::Input::ReleaseMouse(0); });
    }
    void CompletePlayTutorial() {
        UserDataStorage::Change([](UserDataImp& data) { data.CompleteTutorialsRaw = {"TutorialPlay"}; });
    }
};

TEST_F(TutorialsTest, ATutorialThenTheOneRequiringItThenTheLogin) {
    LoginForm& login = ShowLogin();
    EXPECT_EQ(login.Login(), LoginForm::LoginResult::Tutorial);
    Settle();
    ASSERT_TRUE(Overlay().IsShowed());
    EXPECT_EQ(Overlay().ActiveTutorial()->Id, "TutorialPlay");
    engine::SceneObject* element = login.GetSceneObject().Find("Panel/LoginButton");
    ASSERT_NE(element, nullptr);
    EXPECT_FALSE(element->ActiveSelf()) << "the element gives way to its copy";
    EXPECT_FALSE(Overlay().SkipByClickFrame->ActiveSelf());
    engine::SceneObject* copy = Copy("LoginButton");
    ASSERT_NE(copy, nullptr);

    // The copy keeps the login action: that press completes the tutorial and arms nothing else.
    Press(*copy);
    // Checked before Settle(): the completion is stored by the press itself, not at the end of the
    // fade-out.
    EXPECT_EQ(Completed(), std::vector<std::string>{"TutorialPlay"});
    EXPECT_EQ(UserDataStorage::Instance().Nickname(), "") << "no room was asked for";
    Settle();
    EXPECT_FALSE(Overlay().IsShowed());
    EXPECT_TRUE(element->ActiveSelf());
    EXPECT_EQ(Overlay().TemporaryObjectsCount(), 0U);
    EXPECT_FALSE(Overlay().HasActiveTutorial());

    // The second one is skip-by-click: the frame completes it.
    EXPECT_EQ(login.Login(), LoginForm::LoginResult::Tutorial);
    Settle();
    EXPECT_EQ(Overlay().ActiveTutorial()->Id, "TutorialSettings");
    EXPECT_TRUE(Overlay().SkipByClickFrame->ActiveSelf());
    EXPECT_EQ(Overlay().TemporaryObjectsCount(), 1U) << "copies are placed again";
    Press(*Overlay().SkipByClickFrame);
    Settle();
    EXPECT_EQ(Completed(), (std::vector<std::string>{"TutorialPlay", "TutorialSettings"}));

    EXPECT_EQ(login.Login(), LoginForm::LoginResult::Requested);
}

TEST_F(TutorialsTest, ACompletedTutorialIsNotOfferedAgainAfterARestart) {
    UserDataStorage::Change([](UserDataImp& data) { data.CompleteTutorialsRaw = {"TutorialPlay"}; });
    // The order matters: the change is flushed before the storage goes down, so that the new
    // activation can read it back.
    UserDataStorage::Flush();
    UserDataStorage::Deactivate();
    UserDataStorage::Activate();
    ShowLogin();
    ASSERT_TRUE(Agent().TryActivateTutorial());
    EXPECT_EQ(Overlay().ActiveTutorial()->Id, "TutorialSettings");
}

TEST_F(TutorialsTest, ATutorialWithoutAPageIsPassedOverAndReportedOnce) {
    LoginForm& login = ShowLogin();
    Agent().Tutorials = {{"NoSuchPage", {}, {"LoginButton"}, false}};
    EXPECT_FALSE(Agent().TryActivateTutorial());
    EXPECT_EQ(login.Login(), LoginForm::LoginResult::Requested) << "the login stays open";
    // By now the missing page was met three times, twice directly and once through Login(), yet
    // the log may name it a single time.
    Agent().TryActivateTutorial();
    EXPECT_EQ(std::count_if(logLines.begin(), logLines.end(),
                            [](const std::string& line) { return line.find("NoSuchPage") != std::string::npos; }),
              1);

    // A later tutorial with a page is still offered.
    Agent().Tutorials.push_back({"TutorialPlay", {}, {"LoginButton"}, false});
    EXPECT_TRUE(Agent().TryActivateTutorial());
    EXPECT_EQ(Overlay().ActiveTutorial()->Id, "TutorialPlay");
}

TEST_F(TutorialsTest, PassedOverWhenNotEligibleOrNotOnScreen) {
    ShowLogin();
    struct Case {
        const char* what;
        Tutorial tutorial;
    };
    // Each case breaks one condition and keeps the others valid, so a refusal can come from that
    // condition alone. "BattleForm" names an object that is not active behind the login screen.
    const std::vector<Case> cases{
        {"a requirement never met", {"TutorialPlay", {"Never"}, {"LoginButton"}, false}},
        {"no element of that name", {"TutorialPlay", {}, {"NoSuchButton"}, false}},
        {"an inactive element", {"TutorialPlay", {}, {"BattleForm"}, false}},
    };
    for (const Case& c : cases) {
        Agent().Tutorials = {c.tutorial};
        EXPECT_FALSE(Agent().TryActivateTutorial()) << c.what;
        EXPECT_FALSE(Overlay().HasActiveTutorial()) << c.what;
    }
}

TEST_F(TutorialsTest, TheElementSearchNeverFindsTheCopies) {
    ShowLogin();
    ASSERT_TRUE(Agent().TryActivateTutorial());
    // Activating just selects the tutorial; this call brings the overlay up. Login() does both in
    // one go.
    Agent().TryShowTutorial();
    Settle();
    ASSERT_NE(Copy("LoginButton"), nullptr);
    EXPECT_TRUE(TutorialAgent::FindElements("LoginButton").empty()) << "the element is hidden, its copy is no element";
    // Even the copy's full name finds nothing, though an active object bears it: copies are
    // excluded as such, not by a mismatch of names.
    EXPECT_TRUE(TutorialAgent::FindElements(std::string("LoginButton") + TutorialsForm::CopySuffix).empty());
}

TEST_F(TutorialsTest, TheCopyStandsExactlyOverItsElement) {
    LoginForm& login = ShowLogin();
    engine::SceneObject* element = login.GetSceneObject().Find("Panel/LoginButton");
    // Measured before the overlay comes up, because the element is inactive afterwards.
    const engine::Rect before = element->GetComponent<engine::RectTransform>()->ScreenRect(1920.0F, 1080.0F);
    ASSERT_TRUE(Agent().TryActivateTutorial());
    Agent().TryShowTutorial();
    Settle();
    const engine::Rect copy = Copy("LoginButton")->GetComponent<engine::RectTransform>()->ScreenRect(1920.0F, 1080.0F);
    // The copy hangs under another parent, so its position is worked out anew and may differ in
    // the last float digits.
    EXPECT_NEAR(copy.x, before.x, 0.01F);
    EXPECT_NEAR(copy.y, before.y, 0.01F);
    EXPECT_NEAR(copy.width, before.width, 0.01F);
    EXPECT_NEAR(copy.height, before.height, 0.01F);
}

TEST_F(TutorialsTest, TheSettingsCopyClosesTheOverlayBeforeItOpensTheControlsScreen) {
    CompletePlayTutorial();
    LoginForm& login = ShowLogin();
    engine::SceneObject* element = login.GetSceneObject().Find("SettingsButton");
    // Copied with the element's own listeners: it tells what the press found when the action ran.
    bool completedFirst = false;
    bool closingFirst = false;
    // Has to be added before Login(), since the copy takes over the listeners present when it is
    // made. The captured locals outlive the press, which happens inside this test.
    element->GetComponent<engine::Button>()->OnClick().AddListener([&] {
        completedFirst = TutorialsForm::IsCompleted("TutorialSettings");
        closingFirst = Overlay().IsFadingOut();
    });
    ASSERT_EQ(login.Login(), LoginForm::LoginResult::Tutorial);
    Settle();
    ASSERT_EQ(Overlay().ActiveTutorial()->Id, "TutorialSettings");

    Click(*Copy("SettingsButton")); // the copy lies over the tap-anywhere frame: it takes the press
    // Both flags true means the tutorial was stored and the overlay was already closing when the
    // element's action ran; the other way round the controls screen would open beneath a visible
    // overlay.
    EXPECT_TRUE(completedFirst);
    EXPECT_TRUE(closingFirst);
    Settle();
    EXPECT_TRUE(menu->IsCurrentForm<ControlsForm>());
    EXPECT_FALSE(Overlay().GetSceneObject().ActiveSelf()) << "no dark overlay over the controls screen";
    EXPECT_EQ(Overlay().TemporaryObjectsCount(), 0U);
    EXPECT_TRUE(element->ActiveSelf());
}

TEST_F(TutorialsTest, ACompletionPressDuringTheFadeInStillClosesTheOverlay) {
    LoginForm& login = ShowLogin();
    ASSERT_EQ(login.Login(), LoginForm::LoginResult::Tutorial);
    Frame(); // the overlay is fading in
    ASSERT_FALSE(Overlay().IsShowed());
    // The close request arrives while the fade-in still runs. It must not be lost: the tutorial
    // would count as complete while the overlay stayed up and the real button stayed hidden.
    Press(*Copy("LoginButton"));
    Settle();
    EXPECT_EQ(Completed(), std::vector<std::string>{"TutorialPlay"});
    EXPECT_FALSE(Overlay().GetSceneObject().ActiveSelf());
    EXPECT_FALSE(Overlay().HasActiveTutorial());
    EXPECT_TRUE(login.GetSceneObject().Find("Panel/LoginButton")->ActiveSelf());
}

TEST_F(TutorialsTest, ACopyOfTheGamesOwnButtonTintsItselfAndCompletesTheTutorial) {
    LoginForm& login = ShowLogin();
    engine::SceneObject* element = engine::Scene::Current().CreateObject("Swap", &login.GetSceneObject());
    auto* rect = element->AddComponent<engine::RectTransform>();
    rect->SetAnchors({0.5F, 0.5F}, {0.5F, 0.5F});
    rect->SetSizeDelta({300.0F, 120.0F});
    auto* face = element->AddComponent<engine::Image>();
    face->SetRaycastTarget(true);
    engine::SceneObject* on = engine::Scene::Current().CreateObject("On", element);
    on->AddComponent<engine::RectTransform>();
    auto* button = element->AddComponent<CustomButton>();
    // Both references point inside the element. A copy that kept them would tint the hidden
    // original, so the checks below want them redirected to the copy's own image and child.
    button->targetGraphics.emplace_back(face);
    button->toggleOnTarget = on->AddComponent<engine::CanvasGroup>();
    button->SetIsOn(true);
    int clicks = 0;
    button->OnClick.AddListener([&clicks] { ++clicks; });
    Agent().Tutorials = {{"TutorialPlay", {}, {"Swap"}, false}};
    ASSERT_EQ(login.Login(), LoginForm::LoginResult::Tutorial);
    Settle();

    engine::SceneObject* copy = Copy("Swap");
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->GetComponent<CustomButton>();
    ASSERT_NE(copied, nullptr) << "the copy carries the game's own button";
    ASSERT_EQ(copied->targetGraphics.size(), 1U);
    EXPECT_EQ(copied->targetGraphics[0].Get(), copy->GetComponent<engine::Image>()) << "it tints the copy";
    ASSERT_NE(copied->toggleOnTarget.Get(), nullptr);
    EXPECT_EQ(&copied->toggleOnTarget->GetSceneObject(), copy->Find(std::string("On") + TutorialsForm::CopySuffix));
    EXPECT_TRUE(copied->IsOn());

    Click(*copy);
    Frames(2); // the button's short delay
    // The counter belongs to the original's listener, which the copy carries: 0 would mean the
    // listener was lost, 2 that it ran twice for one click.
    EXPECT_EQ(clicks, 1) << "the element's own action runs once";
    EXPECT_EQ(Completed(), std::vector<std::string>{"TutorialPlay"});
    Settle();
    EXPECT_FALSE(Overlay().GetSceneObject().ActiveSelf());
    EXPECT_TRUE(element->ActiveSelf());
}

} // namespace
