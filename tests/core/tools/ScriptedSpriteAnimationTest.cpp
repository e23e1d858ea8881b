/*
 * Shows a list of sprites one after another, each for the same duration, and reports the current
 * one on every frame. The fixture appends each reported sprite's name to a string, so "aab" means
 * two reports of the first image and one of the second. Run reports the first image at once,
 * before a frame has passed.
 */
#include "core/tools/ScriptedSpriteAnimation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameFixture.h"
#include "engine/SceneObject.h"
#include "engine/render/SdlHandles.h"
#include "engine/render/Sprite.h"
#include "engine/world/SpriteRenderer.h"

namespace {

constexpr double Dt = 0.125;

class ScriptedSpriteAnimationTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        for (const char* name : {"a", "b", "c"}) {
            sprites.emplace_back(name, engine::MakeRgbaSurface(2, 2));
        }
        object = CurrentScene().CreateObject("Sprite");
        animation = object->AddComponent<ScriptedSpriteAnimation>();
        animation->stepDuration = 0.25F;
        // The addresses are taken only after the vector is full, since a further emplace_back
        // could move the sprites and leave the pointers dangling.
        animation->images = {&sprites[0], &sprites[1], &sprites[2]};
        animation->OnAnimationStart.AddListener([this] { ++starts; });
        animation->OnValueChange.AddListener([this](const engine::Sprite* s) { shown += s->Name(); });
        animation->OnComplete.AddListener([this] { ++completes; });
    }

    std::vector<engine::Sprite> sprites;
    engine::SceneObject* object = nullptr;
    ScriptedSpriteAnimation* animation = nullptr;
    std::string shown;
    int starts = 0;
    int completes = 0;
};

TEST_F(ScriptedSpriteAnimationTest, ShowsEachImageForItsDurationThenCompletes) {
    animation->Run();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(shown, "a");
    Frames(4, Dt);
    // Run gives the first "a", the frame at 0.125 s the second; "b" begins at 0.25 s and "c" at
    // 0.5 s. Completion comes at 0.75 s, on the sixth frame.
    EXPECT_EQ(shown, "aabbc");
    EXPECT_EQ(completes, 0);
    Frame(Dt);
    EXPECT_EQ(shown, "aabbcc");
    Frame(Dt);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(animation->IsRunning());
}

TEST_F(ScriptedSpriteAnimationTest, LoopStartsOverAfterTheLastImage) {
    animation->loop = true;
    animation->Run();
    Frames(7, Dt);
    // The sixth frame, which would otherwise complete the run, shows the first image again.
    EXPECT_EQ(shown, "aabbccaa");
    EXPECT_EQ(completes, 0);
    animation->Stop();
    Frames(3, Dt);
    EXPECT_EQ(shown, "aabbccaa");
}

TEST_F(ScriptedSpriteAnimationTest, WithoutImagesStartsAndCompletesAtOnce) {
    animation->images.clear();
    animation->Run();
    // Both events fire inside Run, so a listener must be added before the call.
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(shown.empty());
}

TEST_F(ScriptedSpriteAnimationTest, LoopWithoutFrameTimeMakesOnePassPerFrame) {
    // With no positive duration no image is ever due, yet the loop goes on. It has to wait a frame
    // between passes, or Run would not return.
    for (const float duration : {0.0F, -1.0F}) {
        animation->stepDuration = duration;
        animation->loop = true;
        animation->Run();
        Frames(3, Dt);
        EXPECT_TRUE(animation->IsRunning()) << duration;
        EXPECT_TRUE(shown.empty()) << duration;
        animation->Stop();
    }
}

TEST_F(ScriptedSpriteAnimationTest, PlayOnAwakeRunsOnEnableAndDisableStops) {
    animation->playOnAwake = true;
    animation->loop = true;
    // The component is already enabled when playOnAwake is set, so it is switched off and on to
    // trigger the start.
    animation->SetEnabled(false);
    animation->SetEnabled(true);
    EXPECT_EQ(starts, 1);
    Frame(Dt);
    animation->SetEnabled(false);
    EXPECT_FALSE(animation->IsRunning());
    Frames(4, Dt);
    EXPECT_EQ(shown, "aa");
    EXPECT_EQ(completes, 0);
}

TEST_F(ScriptedSpriteAnimationTest, RunRestartsFromTheFirstImage) {
    animation->Run();
    Frames(3, Dt);
    // Cleared before Run, because Run itself reports the first image.
    shown.clear();
    animation->Run();
    EXPECT_EQ(shown, "a");
    EXPECT_EQ(starts, 2);
}

TEST_F(ScriptedSpriteAnimationTest, ShowsEachFrameOnItsSpriteRenderer) {
    auto* renderer = object->AddComponent<engine::SpriteRenderer>();
    animation->spriteRenderer = renderer;
    std::string seen;
    // The listener reads the renderer during the event, so matching names prove that the renderer
    // gets its sprite before listeners are called.
    animation->OnValueChange.AddListener([&](const engine::Sprite*) { seen += renderer->GetSprite()->Name(); });
    animation->Run();
    Frames(4, Dt);
    EXPECT_EQ(seen, "aabbc");
    EXPECT_EQ(renderer->GetSprite(), &sprites[2]);
}

TEST_F(ScriptedSpriteAnimationTest, RendererDestroyedMidwayIsLeftAlone) {
    engine::SceneObject* target = CurrentScene().CreateObject("Target");
    animation->spriteRenderer = target->AddComponent<engine::SpriteRenderer>();
    animation->Run();
    CurrentScene().DestroyImmediate(target);
    Frames(4, Dt);
    // The animation outlives its renderer: playback and events go on with the same timing as
    // without one.
    EXPECT_EQ(shown, "aabbc");
}

} // namespace
