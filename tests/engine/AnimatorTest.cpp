/*
 * Checks the state machine in engine::Animator: how normalised time advances, what the clip
 * callback is given, when transitions fire, how triggers are used up and which calls are refused.
 * A test makes an animator on a new scene object, adds states by name and length, and moves time
 * on either with the fixture's frames or directly with Advance. The state added first is the
 * current one without a call to Play.
 */
#include "engine/Animator.h"
#include "engine/Scene.h"

#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::Animator;
using Kind = Animator::ConditionKind;

class AnimatorTest : public SceneFixture {
protected:
    // Each call makes a new object, so the cases of a table do not share states or parameters.
    Animator& Make() {
        engine::SceneObject* object = engine::Scene::Current().CreateObject("Animated");
        return *object->AddComponent<Animator>();
    }
};

TEST_F(AnimatorTest, NormalisedTimeRunsWithTheFrameClockAndHoldsAtTheEndOfAOneShotState) {
    Animator& animator = Make();
    std::vector<float> posed;
    animator.AddState("Show", 1.0F, false, [&](float t) { posed.push_back(t); });
    Frame(0.1);
    // The reading after the first frame is the base, so only the next five frames are measured: 5
    // * 0.1 s over a length of 1 s is 0.5.
    float first = animator.NormalizedTime();
    Frames(5, 0.1);
    EXPECT_NEAR(animator.NormalizedTime() - first, 0.5F, 1e-4F);
    // Ten more frames go past the length of 1 s; a state that does not loop stops at 1 instead of
    // counting on.
    Frames(10, 0.1);
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1.0F);
    ASSERT_FALSE(posed.empty());
    // The clip is also given the exact end, so its last pose is not the one from just before it.
    EXPECT_FLOAT_EQ(posed.back(), 1.0F);

    animator.Restart();
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.0F);
    // Restart poses the clip at once; no frame runs between the call and this check.
    EXPECT_FLOAT_EQ(posed.back(), 0.0F);
    EXPECT_EQ(animator.CurrentState(), "Show");
}

TEST_F(AnimatorTest, ALoopingStateCountsPastOneAndItsClipSeesTheFraction) {
    Animator& animator = Make();
    float seen = -1.0F;
    animator.AddState("Idle", 2.0F, true, [&](float t) { seen = t; });
    // 5 s over a length of 2 s is 2.5 rounds: NormalizedTime keeps the whole rounds, while the
    // clip gets the 0.5 left over.
    animator.Advance(5.0F);
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 2.5F);
    EXPECT_FLOAT_EQ(seen, 0.5F);
}

TEST_F(AnimatorTest, TransitionsFollowTheirParameters) {
    struct Case {
        const char* name;
        Animator::Condition condition;
        // When true, the transition also waits until the source state has played through: with a
        // length of 1 s, 0.5 s stays in A and 1.0 s moves to B.
        bool exitAtEnd;
        // Runs after the transition is added and before the one Advance of the case.
        std::function<void(Animator&)> set;
        float advance;
        const char* expected;
    };
    // The last value of a condition is what the parameter is compared with: 0 or 1 for a bool, the
    // wanted number for an integer. A bool that was never set reads as false, so wanting 0 fires
    // without any call. An empty condition holds by itself and leaves only the exit at the end to
    // wait for. The hash row shows that a name and its hash reach the same parameter.
    const std::vector<Case> cases = {
        {"trigger set", {Kind::Trigger, "Push", 0}, false, [](Animator& a) { a.SetTrigger("Push"); }, 0.1F, "B"},
        {"trigger unset", {Kind::Trigger, "Push", 0}, false, [](Animator&) {}, 0.1F, "A"},
        {"trigger reset",
         {Kind::Trigger, "Push", 0},
         false,
         [](Animator& a) {
             a.SetTrigger("Push");
             // Reset before the next Advance, the trigger is gone by the time a transition could
             // read it.
             a.ResetTrigger("Push");
         },
         0.1F,
         "A"},
        {"bool true", {Kind::BoolIs, "On", 1}, false, [](Animator& a) { a.SetBool("On", true); }, 0.1F, "B"},
        {"bool false wanted, unset", {Kind::BoolIs, "On", 0}, false, [](Animator&) {}, 0.1F, "B"},
        {"bool true wanted, false",
         {Kind::BoolIs, "On", 1},
         false,
         [](Animator& a) { a.SetBool("On", false); },
         0.1F,
         "A"},
        {"int equal", {Kind::IntEquals, "Random", 2}, false, [](Animator& a) { a.SetInteger("Random", 2); }, 0.1F, "B"},
        {"int other", {Kind::IntEquals, "Random", 2}, false, [](Animator& a) { a.SetInteger("Random", 1); }, 0.1F, "A"},
        {"int by hash",
         {Kind::IntEquals, "Random", 2},
         false,
         [](Animator& a) { a.SetInteger(Animator::StringToHash("Random"), 2); },
         0.1F,
         "B"},
        {"exit at end, early", {}, true, [](Animator&) {}, 0.5F, "A"},
        {"exit at end, played through", {}, true, [](Animator&) {}, 1.0F, "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Animator& animator = Make();
        animator.AddState("A", 1.0F);
        animator.AddState("B", 1.0F);
        animator.AddTransition("A", "B", c.condition, c.exitAtEnd);
        c.set(animator);
        animator.Advance(c.advance);
        EXPECT_EQ(animator.CurrentState(), c.expected);
    }
}

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionThatReadsIt) {
    Animator& animator = Make();
    animator.AddState("Rest", 1.0F);
    animator.AddState("Push", 0.2F);
    // An empty source name makes this a transition from any state.
    animator.AddTransition("", "Push", {Kind::Trigger, "Push", 0});
    animator.AddTransition("Push", "Rest", {}, true);
    animator.SetTrigger("Push");
    animator.Advance(0.05F);
    EXPECT_EQ(animator.CurrentState(), "Push");
    EXPECT_FALSE(animator.GetTrigger("Push"));
    // The step that takes the transition enters Push at its start. Carried over, the 0.05 s would
    // read 0.25 of the 0.2 s length.
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.0F);
    // 0.3 s is more than the 0.2 s of Push, so the exit at the end leads back to Rest.
    animator.Advance(0.3F);
    EXPECT_EQ(animator.CurrentState(), "Rest");
    // An any-state transition does not re-enter the state it leads to.
    animator.SetTrigger("Push");
    animator.Advance(0.05F);
    // Push is already current now, so no transition reads this second trigger and it stays set.
    // The 0.05 s step is also too short to reach the end of Push.
    animator.SetTrigger("Push");
    animator.Advance(0.05F);
    EXPECT_EQ(animator.CurrentState(), "Push");
    EXPECT_TRUE(animator.GetTrigger("Push"));
}

TEST_F(AnimatorTest, UnknownStatesAreRefused) {
    Animator& animator = Make();
    animator.AddState("A", 1.0F);
    // A name can be added once, even when the length differs.
    EXPECT_THROW(animator.AddState("A", 2.0F), std::invalid_argument);
    EXPECT_THROW(animator.AddTransition("A", "Missing"), std::invalid_argument);
    EXPECT_THROW(animator.Play("Missing"), std::invalid_argument);
    // The second argument is a normalised start time, and it reads back without a frame in
    // between. The refused calls before it leave A playable.
    animator.Play("A", 0.25F);
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.25F);
}

TEST_F(AnimatorTest, AStateOfNoLengthReadsPlayedThrough) {
    Animator& animator = Make();
    animator.AddState("Instant", 0.0F);
    // Time over length would be 0 / 0 here; the state reads 1, its end, before any Advance.
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1.0F);
}

} // namespace
