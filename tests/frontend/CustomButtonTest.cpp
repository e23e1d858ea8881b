/*
 * Checks the button through simulated mouse input: a press or release goes into the engine's
 * input, a frame lets the event system deliver it, and the reaction is read from click times,
 * image colour and toggle targets. The fixture builds one button in the middle of a canvas and
 * leaves it inactive, so each test finishes the setup before switching it on. Waiting is done by
 * running frames with a chosen length.
 */
#include "frontend/ui/CustomButton.h"
#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class CustomButtonTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        engine::Input::Reset();
        engine::Input::SetScreenSize({1920.0F, 1080.0F});
        engine::Renderer::SetActive(&screen);
        engine::Scene::Current().CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
        engine::SceneObject* canvas = engine::Scene::Current().CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        object = engine::Scene::Current().CreateObject("Button", canvas);
        // Switched off before the components are added, so that fields such as isInteractable can
        // still be set before the button first becomes active.
        object->SetActive(false);
        object->AddComponent<engine::RectTransform>()->Place({0.5F, 0.5F}, {}, {200.0F, 100.0F});
        image = object->AddComponent<engine::Image>();
        image->SetRaycastTarget(true);
        // The green of 0.5 shows that a fade returns to the image's own colour and not simply to
        // white.
        image->SetColor({1.0F, 0.5F, 1.0F, 1.0F});
        button = object->AddComponent<CustomButton>();
        button->targetGraphics.emplace_back(image);
        // Keeps the time of each click and not just a count, so the delay can be measured.
        button->OnClick.AddListener([this] { clicks.push_back(engine::Time::TimeSinceStart()); });
    }
    void TearDown() override {
        // The scene goes first, while the renderer is still set. The renderer is then withdrawn
        // because it is a member that dies with the fixture.
        SceneFixture::TearDown();
        engine::Renderer::SetActive(nullptr);
        engine::Input::Reset();
    }
    // Press and release get a frame each, so a click takes twice dt. The point is the middle of
    // the 1920 by 1080 screen, where the button lies.
    void Click(double dt) {
        FrameWithInput(
            [] {
                engine::Input::MoveMouse({960.0F, 540.0F});
                engine::Input::PressMouse(0);
            },
            dt);
        FrameWithInput([] { engine::Input::ReleaseMouse(0); }, dt);
    }

    engine::NullRenderer screen{1920, 1080};
    engine::SceneObject* object = nullptr;
    engine::Image* image = nullptr;
    CustomButton* button = nullptr;
    std::vector<double> clicks;
};

TEST_F(CustomButtonTest, TwoQuickClicksRaiseOneClickAfterTheDelayOfTheSecond) {
    object->SetActive(true);
    Frame(0.01);
    Click(0.0125);
    const double firstRelease = engine::Time::TimeSinceStart();
    Click(0.0125);
    const double secondRelease = engine::Time::TimeSinceStart();
    ASSERT_NEAR(secondRelease - firstRelease, 0.025, 1e-6);
    // Runs 0.2 seconds, twice the expected delay, so a second click raised late would be caught
    // too.
    for (int i = 0; i < 20; ++i) {
        Frame(0.01);
    }
    ASSERT_EQ(clicks.size(), 1U);
    // The click can fire only on a frame, hence a tolerance of one 0.01 frame and a little more.
    EXPECT_NEAR(clicks[0] - secondRelease, 0.1, 0.011);
}

TEST_F(CustomButtonTest, ThePressTintsAndTheReleaseFadesBack) {
    object->SetActive(true);
    Frame(0.01);
    FrameWithInput(
        [] {
            engine::Input::MoveMouse({960.0F, 540.0F});
            engine::Input::PressMouse(0);
        },
        0.01);
    Frame(0.2);
    EXPECT_FLOAT_EQ(image->GetColor().b, 1.0F);
    EXPECT_FLOAT_EQ(image->GetColor().r, 0.0F) << "its own colour times the fade colour";
    FrameWithInput([] { engine::Input::ReleaseMouse(0); }, 0.01);
    Frame(0.2);
    EXPECT_FLOAT_EQ(image->GetColor().r, 1.0F);
    EXPECT_FLOAT_EQ(image->GetColor().g, 0.5F);
}

TEST_F(CustomButtonTest, ANonInteractableButtonShowsTheDisabledColourAndRaisesNothing) {
    button->isInteractable = false;
    object->SetActive(true);
    Frame(0.01);
    // Red drops from 1 to 0.5, while green shows the same 0.5 as before.
    EXPECT_FLOAT_EQ(image->GetColor().r, 0.5F);
    EXPECT_FLOAT_EQ(image->GetColor().g, 0.5F);
    Click(0.05);
    // Another 0.25 seconds pass, longer than the click delay, before the absence of clicks is
    // judged.
    for (int i = 0; i < 5; ++i) {
        Frame(0.05);
    }
    EXPECT_TRUE(clicks.empty());
    EXPECT_FLOAT_EQ(image->GetColor().r, 0.5F);
}

TEST_F(CustomButtonTest, TheToggleTargetsFollowTheState) {
    auto* on = object->AddComponent<engine::CanvasGroup>();
    engine::SceneObject* offObject = engine::Scene::Current().CreateObject("Off", object);
    auto* off = offObject->AddComponent<engine::CanvasGroup>();
    button->toggleOnTarget = on;
    button->toggleOffTarget = off;
    object->SetActive(true);
    Frame(0.01);
    EXPECT_FLOAT_EQ(on->Alpha(), 0.0F);
    EXPECT_FLOAT_EQ(off->Alpha(), 1.0F);
    button->SetIsOn(true);
    EXPECT_FLOAT_EQ(on->Alpha(), 1.0F);
    EXPECT_FLOAT_EQ(off->Alpha(), 0.0F);
    Click(0.05);
    EXPECT_TRUE(button->IsOn()) << "a click does not flip it";
}

} // namespace
