/*
 * Runs timed input scripts against a small login form and checks which button is clicked, what the
 * field receives and which buttons a name finds. The script commands are registered before any
 * script runs and unregistered before the base fixture is torn down. RunScript gives the parsed
 * text to the frame loop and steps frames, and listeners on the form count clicks and collect
 * finished texts. Other checks call the lookup directly to see how inactive and non-interactable
 * buttons are treated.
 */
#include "UiFixture.h"

#include "engine/InputScript.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiScriptCommands.h"

using engine::UiScriptCommands;

namespace {

// A login form: a nickname field and a Login button inside a "Login" panel.
class UiScriptCommandsTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        UiScriptCommands::Register();
        panel = Element("Login", {960, 540}, {1200, 800});
        panel->GetComponent<engine::Image>()->SetRaycastTarget(false);
        engine::SceneObject* buttonObject = Element("Play", {0, -200}, {300, 100}, panel);
        button = buttonObject->AddComponent<engine::Button>();
        button->OnClick().AddListener([this] { ++clicks; });
        engine::SceneObject* fieldObject = Element("Nickname", {0, 100}, {500, 80}, panel);
        field = fieldObject->AddComponent<engine::InputField>();
        engine::SceneObject* textObject = Scene().CreateObject("Text", fieldObject);
        textObject->AddComponent<engine::RectTransform>()->Stretch();
        field->SetTextComponent(textObject->AddComponent<engine::Text>());
        field->OnEndEdit().AddListener([this](const std::string& t) { ended.push_back(t); });
    }
    void TearDown() override {
        UiScriptCommands::Unregister();
        UiFixture::TearDown();
    }

    // Runs a script frame by frame for `seconds`.
    void RunScript(const std::string& text, double seconds = 1.0) {
        loop->SetInputScript(engine::InputScript::Parse(text));
        // The product is cut to whole frames: the default of one second gives 60, well past the
        // latest script time used here, 0.5.
        int frames = static_cast<int>(seconds * 60.0);
        Frames(frames);
    }

    engine::SceneObject* panel = nullptr;
    engine::Button* button = nullptr;
    engine::InputField* field = nullptr;
    int clicks = 0;
    std::vector<std::string> ended;
};

TEST_F(UiScriptCommandsTest, ClickByNameAndByPath) {
    // The first three lines name the same button by bare name, by parent and from the root. The
    // fourth asks for a different parent, so it clicks nothing and the count is 3.
    RunScript("0.1 click Play\n0.2 click Login/Play\n0.3 click Canvas/Login/Play\n0.4 click Other/Play\n");
    EXPECT_EQ(clicks, 3);
}

TEST_F(UiScriptCommandsTest, TypeAndReturnFillTheFocusedField) {
    // The field is 100 above the panel's centre at y 540, which is canvas y 640 and screen y 1080
    // - 640 = 440, so this press focuses it.
    RunScript("0.1 mouse_move 960 440\n0.1 mouse_down 0\n0.15 mouse_up 0\n"
              "0.3 type Жук 甲虫\n0.4 key return\n0.5 click Play\n");
    EXPECT_EQ(field->GetText(), "Жук 甲虫");
    // Return ends the edit, and the later click on the button does not report a second end.
    EXPECT_EQ(ended, (std::vector<std::string>{"Жук 甲虫"}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiScriptCommandsTest, OverlayTakesTheScriptedClick) {
    // This image fills the canvas and is created after the form, so it lies on top: a scripted
    // click is blocked like a real one.
    Element("Dialog", {960, 540}, {1920, 1080});
    RunScript("0.1 click Play\n");
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiScriptCommandsTest, InactiveOrNonInteractableButtonsAreNotFound) {
    EXPECT_EQ(UiScriptCommands::FindButton(Scene(), "Play"), button);
    button->SetInteractable(false);
    EXPECT_EQ(UiScriptCommands::FindButton(Scene(), "Play"), nullptr);
    button->SetInteractable(true);
    auto* group = panel->AddComponent<engine::CanvasGroup>();
    // A group on the parent hides the button from the lookup although its own flag is true. Each
    // condition is restored before the next is tried, so each null has a single cause.
    group->SetInteractable(false);
    EXPECT_EQ(UiScriptCommands::FindButton(Scene(), "Play"), nullptr);
    group->SetInteractable(true);
    panel->SetActive(false);
    EXPECT_EQ(UiScriptCommands::FindButton(Scene(), "Play"), nullptr);
    EXPECT_FALSE(UiScriptCommands::Click("Play"));
    EXPECT_EQ(UiScriptCommands::FindButton(Scene(), ""), nullptr);
}

TEST_F(UiScriptCommandsTest, SecondButtonOfTheSameNameIsFoundWhenTheFirstIsHidden) {
    engine::SceneObject* other = Element("Other", {960, 200}, {300, 100});
    engine::SceneObject* second = Element("Play", {0, 0}, {300, 100}, other);
    auto* secondButton = second->AddComponent<engine::Button>();
    int secondClicks = 0;
    secondButton->OnClick().AddListener([&secondClicks] { ++secondClicks; });
    // With the first match inactive, the search must go on to the next button of that name instead
    // of giving up.
    panel->SetActive(false);
    RunScript("0.1 click Play\n");
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(secondClicks, 1);
}

} // namespace
