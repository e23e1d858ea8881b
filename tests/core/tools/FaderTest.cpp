/*
 * Drives Fader's show and hide fades frame by frame and checks opacity, scale, active state and
 * callbacks after chosen frames. The fixture builds one object with a CanvasGroup, and the
 * callbacks made by Note append to a shared list, so comparing that list proves both how often and
 * in which order they ran. A fade call may change the opacity at once, but the callback and the
 * deactivation wait for a later frame.
 */
#include "core/tools/Fader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameFixture.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/ui/CanvasGroup.h"

namespace {

// An eighth is exact in binary: at speed 2 a frame adds 2.0 * 0.125 = 0.25, and four frames make
// exactly 1, which pins the frame a fade ends in.
constexpr double Dt = 0.125;

class FaderTest : public FrameFixture {
protected:
    void SetUp() override {
        // The base goes first, since the object below is created in the scene it prepares.
        FrameFixture::SetUp();
        object = CurrentScene().CreateObject("Form");
        group = object->AddComponent<engine::CanvasGroup>();
    }

    Fader::Callback Note(const std::string& what) {
        return [this, what] { calls.push_back(what); };
    }

    float Alpha() const { return group->Alpha(); }
    float Scale() const { return object->GetTransform().LocalScale().x; }

    engine::SceneObject* object = nullptr;
    engine::CanvasGroup* group = nullptr;
    std::vector<std::string> calls;
};

TEST_F(FaderTest, SimpleShowFadesInFromZeroAndCallsBackOnce) {
    object->SetActive(false);
    // Leftovers the show must overwrite: an inactive object and an opacity of 0.7.
    group->SetAlpha(0.7F);
    Fader::Show(*group, Note("shown"), 2.0F, FadeType::Simple);
    EXPECT_TRUE(object->ActiveSelf());
    EXPECT_FLOAT_EQ(Alpha(), 0.0F);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(Fader::IsFading(*group));
    EXPECT_EQ(object->GetTransform().LocalScale(), (engine::Vector3{1.0F, 1.0F, 0.0F}));
    Frame(Dt);
    EXPECT_FLOAT_EQ(Alpha(), 0.25F);
    Frames(2, Dt);
    EXPECT_FLOAT_EQ(Alpha(), 0.75F);
    EXPECT_TRUE(calls.empty());
    // The level goes 0.25, 0.5, 0.75, 1; a show ends in the very frame that reaches 1, with no
    // extra frame as in a hide.
    Frame(Dt);
    EXPECT_FLOAT_EQ(Alpha(), 1.0F);
    EXPECT_EQ(calls, (std::vector<std::string>{"shown"}));
    EXPECT_FALSE(Fader::IsFading(*group));
    Frames(3, Dt);
    EXPECT_EQ(calls.size(), 1U);
}

TEST_F(FaderTest, SimpleHideTakesItsTimePlusOneFrameThenDeactivates) {
    group->SetAlpha(1.0F);
    Fader::Hide(*group, Note("hidden"), 2.0F, FadeType::Simple, true);
    Frames(4, Dt);
    // The level has reached 0 after 0.5 s but must fall below it.
    EXPECT_FLOAT_EQ(Alpha(), 0.0F);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(object->ActiveSelf());
    Frame(Dt);
    EXPECT_EQ(calls, (std::vector<std::string>{"hidden"}));
    EXPECT_FALSE(object->ActiveSelf());
}

TEST_F(FaderTest, HideWithoutDisableKeepsTheObjectActive) {
    Fader::Hide(*group, Note("hidden"), 4.0F, FadeType::Simple, false);
    // Steps of 4.0 * 0.125 = 0.5 take a hide from full opacity to 0 in two frames and below it in
    // the third; the fourth shows that the callback is not repeated.
    Frames(4, Dt);
    EXPECT_EQ(calls.size(), 1U);
    EXPECT_TRUE(object->ActiveSelf());
}

TEST_F(FaderTest, HideFromHalfOpacityScalesTheStartOpacity) {
    group->SetAlpha(0.5F);
    Fader::Hide(*group, nullptr, 2.0F, FadeType::Simple, false);
    Frame(Dt);
    // The level starts at the opacity, drops by 0.25 and is multiplied by the start opacity: (0.5
    // - 0.25) * 0.5 = 0.125. Subtraction alone would give 0.25.
    EXPECT_FLOAT_EQ(Alpha(), 0.125F);
    Frame(Dt);
    EXPECT_FLOAT_EQ(Alpha(), 0.0F);
}

TEST_F(FaderTest, HideAtZeroStillWaitsOneFrame) {
    group->SetAlpha(0.0F);
    // A level of 0 is not yet below 0, so even an invisible group ends its hide in the next frame
    // and not inside the call.
    Fader::Hide(*group, Note("hidden"), 2.0F, FadeType::Simple, true);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(object->ActiveSelf());
    Frame(Dt);
    EXPECT_EQ(calls.size(), 1U);
    EXPECT_FALSE(object->ActiveSelf());
}

TEST_F(FaderTest, ShowDuringHideCancelsTheHide) {
    group->SetAlpha(1.0F);
    Fader::Hide(*group, Note("hidden"), 2.0F, FadeType::Simple, true);
    Frames(2, Dt);
    Fader::Show(*group, Note("shown"), 2.0F, FadeType::Simple);
    EXPECT_FLOAT_EQ(Alpha(), 0.0F);
    // Ten frames are more than either fade needs, so a hide that was still alive would have added
    // "hidden" and deactivated the object.
    Frames(10, Dt);
    EXPECT_EQ(calls, (std::vector<std::string>{"shown"}));
    EXPECT_TRUE(object->ActiveSelf());
    EXPECT_FLOAT_EQ(Alpha(), 1.0F);
}

TEST_F(FaderTest, StopWorkCancelsWithoutCallbackOrDeactivation) {
    Fader::Hide(*group, Note("hidden"), 2.0F, FadeType::Simple, true);
    Frame(Dt);
    Fader::StopWork(*group);
    EXPECT_FALSE(Fader::IsFading(*group));
    const float alpha = Alpha();
    Frames(10, Dt);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(object->ActiveSelf());
    EXPECT_FLOAT_EQ(Alpha(), alpha);
}

TEST_F(FaderTest, InstantFadesTakeOneFrame) {
    // The speed of 0 shows that an instant fade does not depend on it: the opacity jumps in the
    // call, the callback comes one frame later.
    Fader::Show(*group, Note("shown"), 0.0F, FadeType::Instant);
    EXPECT_FLOAT_EQ(Alpha(), 1.0F);
    EXPECT_TRUE(calls.empty());
    Frame(Dt);
    EXPECT_EQ(calls, (std::vector<std::string>{"shown"}));

    Fader::Hide(*group, Note("hidden"), 0.0F, FadeType::Instant, true);
    EXPECT_FLOAT_EQ(Alpha(), 0.0F);
    EXPECT_TRUE(object->ActiveSelf());
    Frame(Dt);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "hidden");
    EXPECT_FALSE(object->ActiveSelf());
}

TEST_F(FaderTest, UnknownTypeFadesAsInstant) {
    // At speed 2 a simple show would need four frames; ending after one proves the instant path.
    Fader::Show(*group, Note("shown"), 2.0F, static_cast<FadeType>(7));
    EXPECT_FLOAT_EQ(Alpha(), 1.0F);
    Frame(Dt);
    EXPECT_EQ(calls, (std::vector<std::string>{"shown"}));
    EXPECT_FALSE(Fader::IsFading(*group));
}

TEST_F(FaderTest, SpreadShowGrowsFromEightTenthsToFull) {
    object->GetTransform().SetLocalScale({3.0F, 3.0F, 3.0F});
    Fader::Show(*group, Note("shown"), 2.0F, FadeType::Spread);
    EXPECT_FLOAT_EQ(Scale(), 3.0F);
    Frame(Dt);
    // The scale is 0.8 + 0.2 * level, so 0.85 at level 0.25. The earlier 3.0 stays until this
    // first frame and has no part in the result.
    EXPECT_FLOAT_EQ(Scale(), 0.85F);
    EXPECT_FLOAT_EQ(object->GetTransform().LocalScale().z, 0.0F);
    Frames(3, Dt);
    EXPECT_FLOAT_EQ(Scale(), 1.0F);
    EXPECT_FLOAT_EQ(Alpha(), 1.0F);
    EXPECT_EQ(calls.size(), 1U);
}

TEST_F(FaderTest, SpreadHideGrowsToOneAndAFifth) {
    group->SetAlpha(1.0F);
    Fader::Hide(*group, Note("hidden"), 2.0F, FadeType::Spread, false);
    Frame(Dt);
    EXPECT_FLOAT_EQ(Scale(), 1.05F);
    EXPECT_FLOAT_EQ(Alpha(), 0.75F);
    Frames(4, Dt);
    // Growth is 1 + 0.2 * (1 - level). The fifth frame, which takes the level below 0, must not
    // push the scale past 1.2.
    EXPECT_FLOAT_EQ(Scale(), 1.2F);
    EXPECT_EQ(calls.size(), 1U);
}

TEST_F(FaderTest, FadesFollowScaledTime) {
    engine::Time::SetTimeScale(0.5F);
    Fader::Show(*group, Note("shown"), 2.0F, FadeType::Simple);
    // Half the time scale halves the step: 0.125 * 0.5 * 2.0 = 0.125.
    Frame(Dt);
    EXPECT_FLOAT_EQ(Alpha(), 0.125F);
}

TEST_F(FaderTest, CallbackMayStartTheNextFadeOfTheGroup) {
    Fader::Show(
        *group,
        [this] {
            calls.push_back("shown");
            // Started while the show is just ending: clearing the group's fade after the callback
            // would drop this new hide, and "hidden" would never come.
            Fader::Hide(*group, Note("hidden"), 4.0F, FadeType::Simple, true);
        },
        4.0F, FadeType::Simple);
    Frames(10, Dt);
    EXPECT_EQ(calls, (std::vector<std::string>{"shown", "hidden"}));
    EXPECT_FALSE(object->ActiveSelf());
    EXPECT_FALSE(Fader::IsFading(*group));
}

TEST_F(FaderTest, DestroyedGroupEndsItsFadeQuietly) {
    Fader::Show(*group, Note("shown"), 2.0F, FadeType::Simple);
    CurrentScene().Destroy(object);
    // The show would have finished in the fourth frame. The group is not read again, as it may be
    // gone.
    Frames(6, Dt);
    EXPECT_TRUE(calls.empty());
}

TEST_F(FaderTest, FadesOfDifferentGroupsRunSideBySide) {
    auto* other = CurrentScene().CreateObject("Other")->AddComponent<engine::CanvasGroup>();
    Fader::Show(*group, Note("first"), 4.0F, FadeType::Simple);
    Fader::Show(*other, Note("second"), 4.0F, FadeType::Simple);
    // Both reach 1 in the second frame, and their callbacks run in the order the fades were
    // started.
    Frames(2, Dt);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

} // namespace
