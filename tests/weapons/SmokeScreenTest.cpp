/*
 * Runs one smoke puff through its whole life in fixed frames, comparing phase, scale and opacity
 * at six moments. The sprite handle is set before StartAnimation.
 */
#include "tests/support/SceneFixture.h"

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/world/SpriteRenderer.h"
#include "weapons/effects/SmokeScreen.h"

namespace {

class SmokeScreenTest : public SceneFixture {};

// Size 2, time 1, opacity 0.8: 0.5 s growing from 0.2 to 2 while the opacity goes 0.2 to 0.8,
// 1 s held, then 0.5 s growing to 2.5 while fading to 0.
TEST_F(SmokeScreenTest, APuffGrowsHoldsAndFadesOut) {
    engine::SceneObject* puff = engine::Scene::Current().CreateObject("Puff");
    auto* sprite = puff->AddComponent<engine::SpriteRenderer>();
    auto* smoke = puff->AddComponent<SmokeScreen>();
    smoke->imgSmoke = engine::Handle<engine::SpriteRenderer>(sprite);
    smoke->StartAnimation(2.0F, 1.0F, 0.8F);
    struct Row {
        int frames; // of 0.05 s
        SmokeScreen::Phase phase;
        float scale;
        float opacity;
    };
    // Frames add up from row to row: 0, 0.25, 0.5, 1.45, 1.75 and 2 s. At 0.25 s growth is half
    // done, so scale is 0.2 + 1.8 / 2 = 1.1.
    const Row rows[] = {
        {0, SmokeScreen::Phase::Grow, 0.2F, 0.2F},  {5, SmokeScreen::Phase::Grow, 1.1F, 0.5F},
        {5, SmokeScreen::Phase::Hold, 2.0F, 0.8F},  {19, SmokeScreen::Phase::Hold, 2.0F, 0.8F},
        {6, SmokeScreen::Phase::Hide, 2.25F, 0.4F}, {5, SmokeScreen::Phase::Idle, 2.5F, 0.0F},
    };
    int index = 0;
    for (const Row& row : rows) {
        Frames(row.frames, 0.05);
        EXPECT_EQ(smoke->CurrentPhase(), row.phase) << index;
        // While growing, a frame adds 0.18 to the scale, so the margin of 0.1 catches a puff one
        // frame off.
        EXPECT_NEAR(smoke->Scale(), row.scale, 0.1F) << index;
        EXPECT_NEAR(smoke->Opacity(), row.opacity, 0.05F) << index;
        ++index;
    }
}

} // namespace
