/*
 * Plays a list of timed steps frame by frame, easing a float from each step's start to its end and
 * reporting through four events. The fixture records those events in counters and lists; a test
 * then sets the public fields, calls Run and advances frames of a fixed length. Exact comparison
 * of the recorded lists shows which frame reported what, and in which order steps, values and
 * completion came.
 */
#include "core/tools/ScriptedAnimation.h"

#include <gtest/gtest.h>

#include <vector>

#include "FrameFixture.h"
#include "engine/SceneObject.h"

namespace {

// Frames of 1/8 s keep every sum of times exact.
constexpr double Dt = 0.125;

class ScriptedAnimationTest : public FrameFixture {
protected:
    // The base SetUp has to come first, because the object is created in the scene it provides.
    // The initial value of -1 lies outside the range of the steps used here, so it stands out in
    // the recorded values.
    void SetUp() override {
        FrameFixture::SetUp();
        object = CurrentScene().CreateObject("Animated");
        animation = object->AddComponent<ScriptedAnimation>();
        animation->InitialValue = -1.0F;
        animation->OnAnimationStart.AddListener([this] { ++starts; });
        animation->OnValueChange.AddListener([this](float v) { values.push_back(v); });
        animation->OnStepComplete.AddListener([this](int step) { steps.push_back(step); });
        animation->OnComplete.AddListener([this] { ++completes; });
    }

    static ScriptedAnimation::Step MakeStep(float duration, float start, float end, Ease easing = Ease::Linear) {
        return ScriptedAnimation::Step{easing, duration, start, end};
    }

    engine::SceneObject* object = nullptr;
    ScriptedAnimation* animation = nullptr;
    std::vector<float> values;
    std::vector<int> steps;
    int starts = 0;
    int completes = 0;
};

TEST_F(ScriptedAnimationTest, PlaysAStepAndEndsWithTheInitialValue) {
    animation->Steps = {MakeStep(0.5F, 0.0F, 1.0F)};
    animation->Run();
    EXPECT_TRUE(animation->IsRunning());
    // The start event waits for the first frame; Run alone only marks the animation as running.
    EXPECT_EQ(starts, 0);
    Frames(3, Dt);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(values, (std::vector<float>{0.25F, 0.5F, 0.75F}));
    EXPECT_TRUE(steps.empty());
    Frame(Dt);
    // The fourth frame reaches 0.5 s and ends the step. The step's end value 1.0 is not reported;
    // the initial value takes its place.
    EXPECT_EQ(values, (std::vector<float>{0.25F, 0.5F, 0.75F, -1.0F}));
    EXPECT_EQ(steps, (std::vector<int>{0}));
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(animation->IsRunning());
    Frames(3, Dt);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(values.size(), 4U);
}

TEST_F(ScriptedAnimationTest, StepsUseTheirEasingAndTheSpeedFactor) {
    animation->Steps = {MakeStep(0.25F, 0.0F, 4.0F, Ease::EaseInQuad)};
    animation->AnimationSpeed = 2.0F;
    animation->Run();
    Frames(4, Dt);
    // The speed factor multiplies the duration, so 0.25 s becomes 0.5 s, or four frames. At a
    // quarter, half and three quarters the squared progress times 4 gives 0.25, 1 and 2.25.
    EXPECT_EQ(values, (std::vector<float>{0.25F, 1.0F, 2.25F, -1.0F}));
    EXPECT_EQ(completes, 1);
}

TEST_F(ScriptedAnimationTest, RepeatCountTwoPlaysTwiceThenReportsInitialValueOnce) {
    animation->RepeatCount = 2;
    animation->Steps = {MakeStep(0.25F, 0.0F, 1.0F)};
    animation->Run();
    Frames(6, Dt);
    // The second frame ends the first pass and begins the next one at once, which reports its
    // start value 0.0. The initial value follows only after the last pass.
    EXPECT_EQ(values, (std::vector<float>{0.5F, 0.0F, 0.5F, -1.0F}));
    EXPECT_EQ(steps, (std::vector<int>{0, 0}));
    EXPECT_EQ(completes, 1);
}

TEST_F(ScriptedAnimationTest, LoopRepeatsUntilStopped) {
    animation->Loop = true;
    animation->Steps = {MakeStep(0.25F, 0.0F, 1.0F), MakeStep(0.25F, 1.0F, 0.0F)};
    // PlayOnAwake acts when the object becomes active, so it has to be set while the object is
    // off. Waking also turns Loop into a repeat count of 0, which means endless.
    object->SetActive(false);
    animation->PlayOnAwake = true;
    object->SetActive(true);
    EXPECT_EQ(animation->RepeatCount, 0);
    EXPECT_TRUE(animation->IsRunning());
    Frames(40, Dt);
    EXPECT_GE(steps.size(), 10U);
    EXPECT_EQ(completes, 0);
    animation->Stop();
    EXPECT_FALSE(animation->IsRunning());
    const std::size_t reported = values.size();
    Frames(5, Dt);
    EXPECT_EQ(values.size(), reported);
    EXPECT_EQ(completes, 0);
}

TEST_F(ScriptedAnimationTest, DisablingStopsWithoutCompleting) {
    animation->Loop = true;
    animation->Steps = {MakeStep(0.25F, 0.0F, 1.0F)};
    animation->SetEnabled(false);
    animation->SetEnabled(true);
    animation->Run();
    // Three frames outlast the 0.25 s step, so completes can stay at 0 only if the loop is in
    // effect.
    Frames(3, Dt);
    animation->SetEnabled(false);
    EXPECT_FALSE(animation->IsRunning());
    const std::size_t reported = values.size();
    Frames(3, Dt);
    EXPECT_EQ(values.size(), reported);

    animation->SetEnabled(true);
    animation->Run();
    Frames(2, Dt);
    object->SetActive(false);
    EXPECT_FALSE(animation->IsRunning());
    EXPECT_EQ(completes, 0);
}

TEST_F(ScriptedAnimationTest, RunNeedsAnActiveObject) {
    animation->Steps = {MakeStep(0.25F, 0.0F, 1.0F)};
    object->SetActive(false);
    animation->Run();
    EXPECT_FALSE(animation->IsRunning());
    // A Run on an inactive object is dropped, not kept for later, so waking the object starts
    // nothing.
    object->SetActive(true);
    Frames(3, Dt);
    EXPECT_EQ(starts, 0);
}

TEST_F(ScriptedAnimationTest, LongStartDelaySkipsTheFirstStepsValues) {
    // Equal limits leave no room for chance and fix the delay at 0.5 s.
    animation->MinStartTime = 0.5F;
    animation->MaxStartTime = 0.5F;
    animation->Steps = {MakeStep(0.25F, 0.0F, 1.0F), MakeStep(0.5F, 10.0F, 20.0F)};
    animation->Run();
    Frames(3, Dt);
    EXPECT_EQ(starts, 0);
    Frame(Dt);
    EXPECT_EQ(starts, 1);
    // The delay counts towards the first step: at 0.5 s its 0.25 s have passed, so it completes
    // without a value. The surplus is not carried on, and the second step begins at its start
    // value 10.
    EXPECT_EQ(steps, (std::vector<int>{0}));
    EXPECT_EQ(values, (std::vector<float>{10.0F}));
}

TEST_F(ScriptedAnimationTest, ZeroStepCompletesAtOnceWithoutAValue) {
    animation->Steps = {MakeStep(0.0F, 5.0F, 6.0F), MakeStep(0.25F, 0.0F, 1.0F)};
    animation->Run();
    Frame(Dt);
    EXPECT_EQ(steps, (std::vector<int>{0}));
    // The next step begins in the same frame and reports its start value.
    EXPECT_EQ(values, (std::vector<float>{0.0F}));
}

TEST_F(ScriptedAnimationTest, EndlessZeroStepsCompleteOnePassPerFrame) {
    animation->RepeatCount = 0;
    animation->Steps = {MakeStep(0.0F, 0.0F, 1.0F), MakeStep(0.0F, 1.0F, 2.0F)};
    animation->Run();
    Frame(Dt);
    EXPECT_EQ(steps, (std::vector<int>{0, 1}));
    Frames(4, Dt);
    // Five frames with one pass of two steps each give 10. Without the wait between passes, an
    // endless run of zero steps would never leave its first frame.
    EXPECT_EQ(steps.size(), 10U);
    EXPECT_TRUE(values.empty());
    EXPECT_TRUE(animation->IsRunning());
}

TEST_F(ScriptedAnimationTest, RepeatedZeroStepsEndAfterOnePassPerFrame) {
    animation->RepeatCount = 3;
    // A factor of 0 turns the 0.5 s step into a zero step.
    animation->AnimationSpeed = 0.0F;
    animation->Steps = {MakeStep(0.5F, 0.0F, 1.0F)};
    animation->Run();
    Frames(2, Dt);
    EXPECT_EQ(steps.size(), 2U);
    EXPECT_EQ(completes, 0);
    Frame(Dt);
    EXPECT_EQ(steps.size(), 3U);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(values, (std::vector<float>{-1.0F}));
}

TEST_F(ScriptedAnimationTest, ListenerStoppingMidStepEndsTheRunAtOnce) {
    animation->RepeatCount = 0;
    animation->Steps = {MakeStep(0.0F, 0.0F, 1.0F), MakeStep(0.0F, 1.0F, 2.0F)};
    animation->OnStepComplete.AddListener([this](int) { animation->Stop(); });
    animation->Run();
    Frames(3, Dt);
    // Step 1 would have completed in the same frame, so its absence shows that Stop takes effect
    // before the next step.
    EXPECT_EQ(steps, (std::vector<int>{0}));
    EXPECT_FALSE(animation->IsRunning());
    EXPECT_EQ(completes, 0);
}

TEST_F(ScriptedAnimationTest, RunFromOnCompleteStartsAFreshPlay) {
    animation->Steps = {MakeStep(0.25F, 0.0F, 1.0F)};
    int runs = 0;
    animation->OnComplete.AddListener([this, &runs] {
        // Run is called from inside the completion event; the third completion leaves it out, so
        // the chain ends.
        if (++runs < 3) {
            animation->Run();
        }
    });
    animation->Run();
    Frames(20, Dt);
    EXPECT_EQ(completes, 3);
    EXPECT_EQ(starts, 3);
    EXPECT_FALSE(animation->IsRunning());
}

TEST_F(ScriptedAnimationTest, RunRestartsFromTheBeginning) {
    animation->Steps = {MakeStep(0.5F, 0.0F, 1.0F)};
    animation->Run();
    Frames(2, Dt);
    animation->Run();
    values.clear();
    Frames(2, Dt);
    // Without a restart these two frames would have given 0.75 and -1.
    EXPECT_EQ(values, (std::vector<float>{0.25F, 0.5F}));
    EXPECT_EQ(starts, 2);
}

} // namespace
