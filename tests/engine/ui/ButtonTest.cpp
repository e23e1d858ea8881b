/*
 * Checks a button from pointer input to its click listeners, and the tint it puts on its image.
 * The fixture places one button on the canvas, counts its clicks and gives the image a colour of
 * its own, so the tests can tell a tint that multiplies from one that replaces. Disabling is
 * tested on the button itself, through a group above it and by deactivating the object.
 */
#include "UiFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

using engine::Color;
using engine::Selectable;

namespace {

class ButtonTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        object = Element("Play", {500, 500}, {200, 100});
        image = object->GetComponent<engine::Image>();
        // Red differs from the other channels on purpose: pressed gives 0.5 * 0.5 = 0.25 for red
        // but 1.0 * 0.5 = 0.5 for green. Disabled halves the alpha alone.
        image->SetColor(Color{0.5F, 1.0F, 1.0F, 1.0F});
        button = object->AddComponent<engine::Button>();
        engine::ColorBlock colors;
        colors.pressedColor = Color{0.5F, 0.5F, 0.5F, 1.0F};
        colors.disabledColor = Color{1.0F, 1.0F, 1.0F, 0.5F};
        button->SetColors(colors);
        button->SetTargetGraphic(image);
        button->OnClick().AddListener([this] { ++clicks; });
    }

    engine::SceneObject* object = nullptr;
    engine::Image* image = nullptr;
    engine::Button* button = nullptr;
    int clicks = 0;
};

TEST_F(ButtonTest, ClickRaisesOnClick) {
    MouseClick(Screen(500, 500));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, TintFollowsPressAndDisable) {
    EXPECT_EQ(image->GetColor(), (Color{0.5F, 1.0F, 1.0F, 1.0F}));
    MouseDown(Screen(500, 500));
    EXPECT_EQ(button->CurrentState(), Selectable::State::Pressed);
    EXPECT_EQ(image->GetColor(), (Color{0.25F, 0.5F, 0.5F, 1.0F}));
    MouseUp(Screen(500, 500));
    // The original colour has to come back exactly, so tints must not build up on the image from
    // one state to the next.
    EXPECT_EQ(image->GetColor(), (Color{0.5F, 1.0F, 1.0F, 1.0F}));
    button->SetInteractable(false);
    EXPECT_EQ(image->GetColor(), (Color{0.5F, 1.0F, 1.0F, 0.5F}));
}

TEST_F(ButtonTest, NotInteractableRaisesNothing) {
    button->SetInteractable(false);
    MouseClick(Screen(500, 500));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->CurrentState(), Selectable::State::Disabled);
}

TEST_F(ButtonTest, GroupAboveDisablesAndTints) {
    auto* group = canvasObject->AddComponent<engine::CanvasGroup>();
    group->SetInteractable(false);
    // The group's change is checked after a frame, whereas SetInteractable on the button itself
    // shows in the tint at once.
    Frame();
    EXPECT_EQ(button->CurrentState(), Selectable::State::Disabled);
    EXPECT_EQ(image->GetColor().a, 0.5F);
    MouseClick(Screen(500, 500));
    EXPECT_EQ(clicks, 0);
    group->SetInteractable(true);
    Frame();
    EXPECT_EQ(image->GetColor().a, 1.0F);
    MouseClick(Screen(500, 500));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, InactiveButtonIsNotHit) {
    object->SetActive(false);
    MouseClick(Screen(500, 500));
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, ThrowingListenerDoesNotStopTheOthers) {
    // This listener sits between the fixture's counter and the one added below, so the count in
    // after proves that the call goes on past the exception.
    button->OnClick().AddListener([] { throw std::runtime_error("listener failed"); });
    int after = 0;
    button->OnClick().AddListener([&after] { ++after; });
    MouseClick(Screen(500, 500));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(after, 1);
}

TEST_F(ButtonTest, RemovedListenerStopsListening) {
    int other = 0;
    int id = button->OnClick().AddListener([&other] { ++other; });
    MouseClick(Screen(500, 500));
    // The id from AddListener removes just that listener: the second click still reaches the
    // fixture's counter, giving 2 against 1.
    button->OnClick().RemoveListener(id);
    MouseClick(Screen(500, 500));
    EXPECT_EQ(other, 1);
    EXPECT_EQ(clicks, 2);
}

} // namespace
