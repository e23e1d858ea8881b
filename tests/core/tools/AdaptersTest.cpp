/*
 * Tests small components that turn one signal into another: a number into a colour, rotation,
 * vector or path point, a step index into an event, and being enabled into switching other objects
 * off. A typical test adds a component to the fixture's scene, attaches listeners that record what
 * arrives, and calls Set. Listeners run inside Set, so results can be checked at once; the wired
 * animation is the test that has to run frames.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FrameFixture.h"
#include "core/tools/AnimationStepListener.h"
#include "core/tools/EasedPath.h"
#include "core/tools/FloatToColorRange.h"
#include "core/tools/FloatToQuaternion.h"
#include "core/tools/FloatToVector3.h"
#include "core/tools/ObjectsDisabler.h"
#include "core/tools/ScriptedAnimation.h"
#include "engine/SceneObject.h"

namespace {

class AdaptersTest : public FrameFixture {
protected:
    // Puts the component on a new object of its own, so adapters added in one test do not share a
    // SceneObject.
    template <class T>
    T* Add() {
        return CurrentScene().CreateObject("Adapter")->AddComponent<T>();
    }
};

TEST_F(AdaptersTest, ColorRangeClampsAndFeedsEveryTarget) {
    auto* adapter = Add<FloatToColorRange>();
    adapter->start = engine::Color{0.0F, 0.0F, 0.0F, 0.0F};
    adapter->end = engine::Color{1.0F, 0.5F, 0.0F, 1.0F};
    adapter->Targets.resize(2);
    std::vector<engine::Color> seen;
    adapter->Target.AddListener([&](engine::Color c) { seen.push_back(c); });
    for (auto& target : adapter->Targets) {
        target.AddListener([&](engine::Color c) { seen.push_back(c); });
    }
    adapter->Set(0.5F);
    // One call reaches three listeners: the single Target and the two events in Targets. Halfway
    // from start to end gives green 0.25, as its end is 0.5.
    ASSERT_EQ(seen.size(), 3U);
    for (const engine::Color& c : seen) {
        EXPECT_EQ(c, (engine::Color{0.5F, 0.25F, 0.0F, 0.5F}));
    }
    seen.clear();
    adapter->Set(2.0F);
    adapter->Set(-1.0F);
    // Each Set adds three entries, so index 0 belongs to the input 2, held at end, and index 3 to
    // the input -1, held at start.
    EXPECT_EQ(seen[0], adapter->end);
    EXPECT_EQ(seen[3], adapter->start);
}

TEST_F(AdaptersTest, QuaternionTurnsAboutTheChosenAxes) {
    auto* adapter = Add<FloatToQuaternion>();
    std::vector<engine::Quaternion> seen;
    adapter->Target.AddListener([&](engine::Quaternion q) { seen.push_back(q); });
    // No axis has been chosen yet, and the turn goes about Z. Once XAxis is on and ZAxis off, the
    // same kind of input turns about X alone.
    adapter->Set(30.0F);
    adapter->XAxis = true;
    adapter->ZAxis = false;
    adapter->Set(45.0F);
    ASSERT_EQ(seen.size(), 2U);
    EXPECT_EQ(seen[0], engine::Quaternion::Euler(0.0F, 0.0F, 30.0F));
    EXPECT_EQ(seen[1], engine::Quaternion::Euler(45.0F, 0.0F, 0.0F));
}

TEST_F(AdaptersTest, VectorIsAUniformScale) {
    auto* adapter = Add<FloatToVector3>();
    engine::Vector3 seen;
    adapter->Target.AddListener([&](engine::Vector3 v) { seen = v; });
    adapter->Set(1.5F);
    EXPECT_EQ(seen, (engine::Vector3{1.5F, 1.5F, 1.5F}));
}

TEST_F(AdaptersTest, EasedPathEasesEachAxisAndWrapsPastTheLastPoint) {
    auto* path = Add<EasedPath>();
    path->path = {
        {{0.0F, 0.0F, 0.0F}, {4.0F, 8.0F, 2.0F}, Ease::Linear, Ease::EaseInQuad, Ease::EaseOutQuad},
        {{10.0F, 10.0F, 10.0F}, {20.0F, 20.0F, 20.0F}, Ease::Linear, Ease::Linear, Ease::Linear},
    };
    std::vector<engine::Vector3> seen;
    path->Target.AddListener([&](engine::Vector3 v) { seen.push_back(v); });
    path->Set(0.5F);
    path->IncreaseIndex();
    path->Set(0.5F);
    path->IncreaseIndex();
    // The index now stands past the second segment, so this Set sends nothing and puts the index
    // back to 0. That is why four Sets leave three vectors.
    path->Set(0.5F);
    EXPECT_EQ(path->currentIndex, 0);
    path->Set(1.0F);
    ASSERT_EQ(seen.size(), 3U);
    // Each axis has its own curve at 0.5: linear gives 4 * 0.5 = 2, ease-in 8 * 0.25 = 2 and
    // ease-out 2 * 0.75 = 1.5.
    EXPECT_EQ(seen[0], (engine::Vector3{2.0F, 2.0F, 1.5F}));
    EXPECT_EQ(seen[1], (engine::Vector3{15.0F, 15.0F, 15.0F}));
    EXPECT_EQ(seen[2], (engine::Vector3{4.0F, 8.0F, 2.0F}));
    // Moves the index off 0 first, or the reset would have nothing to show.
    path->IncreaseIndex();
    path->ResetIndex();
    EXPECT_EQ(path->currentIndex, 0);
}

TEST_F(AdaptersTest, StepListenerRaisesOnlyForItsStep) {
    auto* listener = Add<AnimationStepListener>();
    listener->TargetStep = 1;
    int raised = 0;
    listener->OnTargetStep.AddListener([&] { ++raised; });
    listener->OnStepComplete(0);
    listener->OnStepComplete(1);
    listener->OnStepComplete(2);
    EXPECT_EQ(raised, 1);
}

TEST_F(AdaptersTest, AnimationDrivesAPathThroughItsEvents) {
    auto* object = CurrentScene().CreateObject("Wired");
    auto* animation = object->AddComponent<ScriptedAnimation>();
    auto* path = object->AddComponent<EasedPath>();
    path->path = {{{0.0F, 0.0F, 0.0F}, {1.0F, 0.0F, 0.0F}}, {{1.0F, 0.0F, 0.0F}, {1.0F, 1.0F, 0.0F}}};
    animation->Steps = {{Ease::Linear, 0.25F, 0.0F, 1.0F}, {Ease::Linear, 0.25F, 0.0F, 1.0F}};
    animation->OnValueChange.AddListener([path](float v) { path->Set(v); });
    animation->OnStepComplete.AddListener([path](int) { path->IncreaseIndex(); });
    std::vector<engine::Vector3> seen;
    path->Target.AddListener([&](engine::Vector3 v) { seen.push_back(v); });
    animation->Run();
    Frames(6, 0.125);
    // The end point (1, 1, 0) is absent: the value that arrives after the second step's completion
    // finds the index past the last segment, so the path sends nothing and wraps to 0.
    const std::vector<engine::Vector3> expected = {{0.5F, 0.0F, 0.0F}, {1.0F, 0.0F, 0.0F}, {1.0F, 0.5F, 0.0F}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(path->currentIndex, 0);
}

TEST_F(AdaptersTest, DisablerDeactivatesItsObjectsWhenEnabled) {
    engine::SceneObject* a = CurrentScene().CreateObject("A");
    engine::SceneObject* b = CurrentScene().CreateObject("B");
    engine::SceneObject* holder = CurrentScene().CreateObject("Holder");
    // The holder is switched off before the component is added, so enabling does not happen until
    // the list is filled. The null entry in that list has to be skipped.
    holder->SetActive(false);
    auto* disabler = holder->AddComponent<ObjectsDisabler>();
    disabler->objects = {a, b, nullptr};
    EXPECT_TRUE(a->ActiveSelf());
    holder->SetActive(true);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    a->SetActive(true);
    // Toggling the component while its object stays active works too: the list is applied on every
    // enabling, not just the first, and switches the reactivated object off again.
    disabler->SetEnabled(false);
    disabler->SetEnabled(true);
    EXPECT_FALSE(a->ActiveSelf());
}

} // namespace
