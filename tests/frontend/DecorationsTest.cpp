/*
 * Runs the moving decorations of the menus frame by frame: a picture that slides with the tilt of
 * the device, strips that fly across the canvas and a random choice of animation. Tilt is fed in
 * as accelerometer readings through the engine's input, and the reading present when the
 * background is created becomes its neutral attitude. Strips wait out their delay on the clock and
 * then move with the frames, so their test advances both.
 */
#include "engine/Animator.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "frontend/ui/LayoutKit.h"
#include "frontend/ui/LiveBackground.h"
#include "frontend/ui/LiveBackgroundStrip.h"
#include "frontend/ui/LiveBackgroundStrips.h"
#include "frontend/ui/RandomAnimation.h"

#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace {

using engine::SceneObject;
using engine::Vector3;
using LayoutKit::Element;
using LayoutKit::Stretched;

class DecorationsTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The acceleration is global state, so it is cleared before and after each test.
        engine::Input::Reset();
        canvas = engine::Scene::Current().CreateObject("Canvas");
        canvas->AddComponent<engine::RectTransform>()->SetSizeDelta({1920.0F, 1080.0F});
        canvas->AddComponent<engine::Canvas>();
    }
    void TearDown() override {
        engine::Input::Reset();
        SceneFixture::TearDown();
    }

    // A shown background whose picture starts at the centre, calibrated on `reading`.
    LiveBackground& Background(Vector3 reading) {
        // Must come before the component is added, because the calibration uses the reading found
        // at creation.
        engine::Input::SetAcceleration(reading);
        SceneObject* root = Stretched(*canvas, "BackgroundForm");
        root->AddComponent<engine::CanvasGroup>();
        auto* form = root->AddComponent<LiveBackground>();
        form->background = &Stretched(*root, "Picture", -60.0F)->GetTransform();
        form->Show();
        // One second of frames lets the showing finish before a test starts to measure.
        Frames(20, 0.05);
        EXPECT_TRUE(form->IsShowed());
        return *form;
    }

    SceneObject* canvas = nullptr;
};

TEST_F(DecorationsTest, TheBackgroundFollowsTheTiltOnXUpToTheClamp) {
    // Calibrated lying flat, then tilted hard to the right and towards the player.
    LiveBackground& form = Background({0.0F, 0.0F, -1.0F});
    engine::Input::SetAcceleration({0.9F, 0.4F, -0.2F});
    Frame(0.05);
    float first = form.background->LocalPosition().x;
    // After one frame the picture is on its way but short of the clamp, which shows that it eases
    // towards its target and does not jump.
    EXPECT_GT(first, 0.0F);
    EXPECT_LT(first, form.clampDistance);
    Frames(40, 0.05);
    Vector3 at = form.background->LocalPosition();
    EXPECT_NEAR(at.x, form.clampDistance, 1e-3F);
    // The reading changed on all three axes, yet the picture moves on x alone.
    EXPECT_FLOAT_EQ(at.y, 0.0F);
    EXPECT_FLOAT_EQ(at.z, 0.0F);
    // Back to the calibrated attitude: home again.
    engine::Input::SetAcceleration({0.0F, 0.0F, -1.0F});
    Frames(40, 0.05);
    EXPECT_NEAR(form.background->LocalPosition().x, 0.0F, 1e-2F);
}

TEST_F(DecorationsTest, CalibrationTakesTheAttitudeAtCreationAsNeutral) {
    // Held upright when made: that attitude reads as flat afterwards.
    LiveBackground& form = Background({0.0F, -1.0F, 0.0F});
    Vector3 neutral = form.AdjustedAccelerometer();
    // The upright reading (0, -1, 0) comes out as (0, 0, -1), the reading of a device lying flat,
    // so holding still moves nothing.
    EXPECT_NEAR(neutral.x, 0.0F, 1e-5F);
    EXPECT_NEAR(neutral.y, 0.0F, 1e-5F);
    EXPECT_NEAR(neutral.z, -1.0F, 1e-5F);
    Frames(20, 0.05);
    EXPECT_NEAR(form.background->LocalPosition().x, 0.0F, 1e-4F);
}

TEST_F(DecorationsTest, ANoReadingKeepsThePictureAtTheCentre) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // None of these gives a direction to calibrate on: the zero vector has no length, and NaN or
    // infinity cannot be normalised.
    for (Vector3 reading : {Vector3{0.0F, 0.0F, 0.0F}, Vector3{nan, 0.0F, -1.0F}, Vector3{0.0F, inf, 0.0F}}) {
        SCOPED_TRACE(testing::Message() << reading.x << " " << reading.y << " " << reading.z);
        LiveBackground& form = Background(reading);
        EXPECT_FLOAT_EQ(form.baseMatrix.w, 1.0F);
        Frames(10, 0.05);
        Vector3 at = form.background->LocalPosition();
        EXPECT_FLOAT_EQ(at.x, 0.0F);
        EXPECT_FLOAT_EQ(at.y, 0.0F);
        // Removed at once, so the next reading is tried on a canvas without the previous form.
        engine::Scene::Current().DestroyImmediate(&form.GetSceneObject());
    }
}

TEST_F(DecorationsTest, AStripsFirstPassMayStartFromItsLayoutAndEveryLaterOneFromMinusItsWidth) {
    SceneObject* lane = Stretched(*canvas, "Strips");
    auto* strips = lane->AddComponent<LiveBackgroundStrips>();
    std::vector<LiveBackgroundStrip*> made;
    for (bool fromLayout : {true, false}) {
        SceneObject* strip =
            Element(*lane, fromLayout ? "FromLayout" : "FromEdge", {0.0F, 0.5F}, {500.0F, 0.0F}, {100.0F, 100.0F});
        // With anchor and pivot both on the left, the anchored x is the distance of the strip's
        // left edge from the canvas's left edge. That makes -100 the place where a strip 100 wide
        // is just out of sight.
        strip->GetComponent<engine::RectTransform>()->SetPivot({0.0F, 0.5F});
        auto* runner = strip->AddComponent<LiveBackgroundStrip>();
        runner->Speed = 1000.0F;
        runner->StartDelaySeconds = 0.5F;
        runner->RunFromStartPosition = fromLayout;
        strips->strips.push_back(runner);
        made.push_back(runner);
    }
    auto x = [](LiveBackgroundStrip* s) { return s->GetComponent<engine::RectTransform>()->AnchoredPosition().x; };
    Frame(0.05);
    EXPECT_FLOAT_EQ(x(made[0]), 500.0F);
    EXPECT_FLOAT_EQ(x(made[1]), -100.0F);
    // The canvas width of 1920 plus the strip's own 100.
    EXPECT_FLOAT_EQ(made[0]->EndPosition(), 2020.0F);
    // Waiting out the delay on real time, then flying.
    clock.Advance(0.6);
    Frames(2, 0.05);
    EXPECT_TRUE(made[0]->IsFlying());
    EXPECT_GT(x(made[0]), 500.0F);
    // Past the right end each waits again at minus its width, and the next pass starts there.
    std::vector<std::vector<float>> landed(made.size());
    std::vector<bool> flew(made.size(), true);
    for (int frame = 0; frame < 200; ++frame) {
        Frame(0.05);
        for (std::size_t i = 0; i < made.size(); ++i) {
            // A landing is the frame in which a strip that was flying no longer is; its position
            // is recorded there, while it waits for the next pass.
            if (flew[i] && !made[i]->IsFlying()) {
                landed[i].push_back(x(made[i]));
            }
            flew[i] = made[i]->IsFlying();
        }
    }
    for (const std::vector<float>& ends : landed) {
        // Two landings are needed to cover a later pass as well, since the first may have started
        // from the layout position.
        ASSERT_GE(ends.size(), 2U);
        for (float end : ends) {
            EXPECT_FLOAT_EQ(end, -100.0F);
        }
    }
}

TEST_F(DecorationsTest, RandomAnimationPicksEachOfItsVariantsAndNoOther) {
    SceneObject* bug = engine::Scene::Current().CreateObject("Bug");
    auto* animator = bug->AddComponent<engine::Animator>();
    animator->AddState("Idle", 1.0F);
    auto* random = bug->AddComponent<RandomAnimation>();
    random->AnimationsCount = 3;
    // The fixed seed gives the same draws on each run.
    engine::Random::Seed(7);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        random->TwistAnimation();
        seen.insert(animator->GetInteger("Random"));
    }
    // Equality of the sets checks both sides: 200 draws leave no variant out, and the count of 3
    // is itself never drawn.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(RandomAnimation::RandomHash(), engine::Animator::StringToHash("Random"));
}

} // namespace
