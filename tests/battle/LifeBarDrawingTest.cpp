/*
 * Checks a life bar's sprite sizes and draw count under extreme health values. SetUp defines the
 * sorting layers and registers the art, then builds the bar on a player object and runs one frame.
 * Each test drives the bar through SetProgress and reads back the widths of its fill and back
 * sprites; the draw count comes from rendering the scene into a counting renderer.
 */
#include "battle/BattleSortingLayers.h"
#include "battle/view/BugArt.h"
#include "battle/view/LifeBar.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/render/NullRenderer.h"
#include "engine/world/Camera.h"
#include "engine/world/SceneRenderer.h"
#include "engine/world/SpriteRenderer.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

class LifeBarDrawingTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        BattleSortingLayers::Define();
        BugArt::Register();
        engine::Scene::Current().CreateObject("Camera")->AddComponent<engine::Camera>()->SetOrthographicSize(
            engine::Camera::DefaultOrthographicSize);
        bar = BugArt::BuildLifeBar(*engine::Scene::Current().CreateObject("Player"), 1.0F);
        Frame(0.0);
    }

    int SpritesDrawn() {
        engine::SceneRenderer::Render(engine::Scene::Current(), counter);
        return counter.Counts().sprites;
    }

    LifeBar* bar = nullptr;
    engine::NullRenderer counter{1920, 1080};
};

// The bar's sprites are tiled a piece per division: a huge maximum must not cost a frame.
TEST_F(LifeBarDrawingTest, DrawingCostDoesNotGrowWithTheMaximum) {
    bar->SetProgress(1500, 1500);
    const int atTheBound = SpritesDrawn();
    const float widthAtTheBound = bar->backBar->Size().x;
    // 3000 is twice the reference maximum and INT_MAX is the largest int, so a width or count
    // still tied to the maximum would differ here.
    for (int maximum : {3000, 100000000, INT_MAX}) {
        SCOPED_TRACE(maximum);
        bar->SetProgress(maximum, maximum);
        EXPECT_EQ(SpritesDrawn(), atTheBound);
        EXPECT_FLOAT_EQ(bar->backBar->Size().x, widthAtTheBound);
        // The halving rounds down for the odd INT_MAX, a difference far below the tolerance.
        bar->SetProgress(maximum / 2, maximum);
        EXPECT_NEAR(bar->lifeBar->Size().x, widthAtTheBound / 2, 0.01F) << "the fill still shows the share";
    }
    EXPECT_FLOAT_EQ(widthAtTheBound, LifeBar::MaxDivisions * bar->DividerWeight);
}

TEST_F(LifeBarDrawingTest, HealthOutsideZeroToTheMaximumFillsOrEmptiesTheBar) {
    bar->SetProgress(INT_MAX, 100);
    EXPECT_FLOAT_EQ(bar->lifeBar->Size().x, bar->backBar->Size().x);
    bar->SetProgress(-500, 100);
    EXPECT_FLOAT_EQ(bar->lifeBar->Size().x, 0.0F);
}

} // namespace
