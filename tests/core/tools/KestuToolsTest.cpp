/*
 * Exercises the building of integer layer masks and the lookup of the component that runs routines
 * for the current scene. The scene tests add or omit a host, start Count on it and step frames by
 * hand, so the counter shows how often the routine was resumed.
 */
#include "core/tools/KestuTools.h"

#include <gtest/gtest.h>

#include <vector>

#include "FrameFixture.h"
#include "engine/SceneObject.h"

namespace {

TEST(KestuToolsMaskTest, BuildsMaskFromLayers) {
    struct Case {
        bool exclude;
        std::vector<int> layers;
        int expected;
    };
    // Layers 0 and 3 set bits 1 + 8 = 9, and excluding them inverts the mask to -10. Layer 35
    // wraps to 35 - 32 = 3, and naming layer 3 twice still gives 8, because bits are combined
    // rather than added.
    const Case cases[] = {
        {false, {0, 3}, 9}, {true, {0, 3}, -10}, {false, {35}, 8},
        {false, {}, 0},     {true, {}, -1},      {false, {31}, static_cast<int>(0x80000000U)},
        {false, {3, 3}, 8},
    };
    for (const Case& c : cases) {
        int mask = 0;
        switch (c.layers.size()) {
        case 0:
            mask = KestuTools::CreateLayerMask(c.exclude);
            break;
        case 1:
            mask = KestuTools::CreateLayerMask(c.exclude, c.layers[0]);
            break;
        default:
            mask = KestuTools::CreateLayerMask(c.exclude, c.layers[0], c.layers[1]);
            break;
        }
        EXPECT_EQ(mask, c.expected);
    }
}

class KestuToolsTest : public FrameFixture {};

// The routine keeps a reference, so counter must still be alive whenever the routine is resumed.
engine::Routine Count(int& counter) {
    while (true) {
        ++counter;
        co_await engine::NextFrame{};
    }
}

TEST_F(KestuToolsTest, RunsRoutinesOnTheSceneHost) {
    auto* host = CurrentScene().CreateObject("Tools")->AddComponent<KestuTools>();
    EXPECT_EQ(&KestuTools::Instance(), host);
    int counter = 0;
    const engine::RoutineHandle handle = KestuTools::RunRoutine(Count(counter));
    // Starting runs the routine up to its first co_await, so it counts 1 before a frame has
    // passed.
    EXPECT_EQ(counter, 1);
    Frames(2);
    EXPECT_EQ(counter, 3);
    KestuTools::EndRoutine(handle);
    EXPECT_FALSE(handle.IsRunning());
    Frames(2);
    EXPECT_EQ(counter, 3);
}

TEST_F(KestuToolsTest, MakesAHostWhenTheSceneHasNone) {
    KestuTools& first = KestuTools::Instance();
    EXPECT_EQ(&KestuTools::Instance(), &first);
    EXPECT_EQ(CurrentScene().FindObjectOfType<KestuTools>(), &first);
    int counter = 0;
    KestuTools::RunRoutine(Count(counter));
    Frame();
    EXPECT_EQ(counter, 2);
}

TEST_F(KestuToolsTest, FindsANewHostAfterTheOldOneIsGone) {
    auto* old = CurrentScene().CreateObject("Old")->AddComponent<KestuTools>();
    EXPECT_EQ(&KestuTools::Instance(), old);
    CurrentScene().Destroy(&old->GetSceneObject());
    Frame();
    auto* replacement = CurrentScene().CreateObject("New")->AddComponent<KestuTools>();
    EXPECT_EQ(&KestuTools::Instance(), replacement);
}

} // namespace
