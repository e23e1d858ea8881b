/*
 * Follows layout from the canvas scale through anchors, pivots and parent rects to the final
 * screen rect, then checks how canvas groups combine along the parent chain. Layout values are
 * canvas units with y pointing up, whereas screen rects are pixels with y pointing down, so
 * expected values flip the vertical axis. Most tests build a UiScene and change it step by step,
 * so later expectations depend on the setters called before them.
 */
#include "UiTestScene.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiLayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using rendertest::UiScene;

// The label tells table cases and steps apart in a failure message, since the line number reported
// is the same for them.
void ExpectRect(const Rect& actual, const Rect& expected, const char* label) {
    EXPECT_NEAR(actual.x, expected.x, 0.01F) << label;
    EXPECT_NEAR(actual.y, expected.y, 0.01F) << label;
    EXPECT_NEAR(actual.width, expected.width, 0.01F) << label;
    EXPECT_NEAR(actual.height, expected.height, 0.01F) << label;
}

TEST(CanvasTest, ScalesTheReferenceResolutionToTheScreen) {
    struct Case {
        float width;
        float height;
        float match;
        float scale;
    };
    // The width ratio is 2400 / 1920 = 1.25 and the height ratio 1080 / 1080 = 1. A match of 0
    // takes the first and 1 the second. In between they blend by powers: 0.5 gives 1.25^0.5 *
    // 1^0.5, about 1.118, and not the plain average of 1.125.
    const Case cases[] = {
        {1920, 1080, 0.5F, 1.0F},  {1280, 720, 0.0F, 2.0F / 3.0F}, {1280, 720, 1.0F, 2.0F / 3.0F},
        {2400, 1080, 0.0F, 1.25F}, {2400, 1080, 1.0F, 1.0F},       {2400, 1080, 0.5F, std::sqrt(1.25F)},
        {960, 1080, 0.0F, 0.5F},   {960, 1080, 2.0F, 1.0F}, // the match is clamped to 0..1
        {0, 1080, 0.5F, 1.0F},                              // no screen yet
    };
    engine::Canvas canvas;
    for (const Case& c : cases) {
        canvas.SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas.ScaleFactor(c.width, c.height), c.scale, 1e-4F)
            << c.width << "x" << c.height << " match " << c.match;
    }
}

TEST(RectTransformTest, LaysOutFromAnchorsPivotPositionAndSize) {
    struct Case {
        const char* label;
        Vector2 anchorMin;
        Vector2 anchorMax;
        Vector2 pivot;
        Vector2 position;
        Vector2 size;
        Rect screen; // on a 1920x1080 screen (y down)
    };
    // In "moved up and right" the anchor is the screen center (960, 540). The offset (100, 50)
    // puts the pivot at (1060, 490), as up means a smaller screen y, and half the size off that
    // gives (960, 440). With separated anchors the size is added to the span between them: 1920 -
    // 40 = 1880 in "stretched with margins".
    const Case cases[] = {
        {"centred", {0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, {0, 0}, {200, 100}, {860, 490, 200, 100}},
        {"moved up and right", {0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, {100, 50}, {200, 100}, {960, 440, 200, 100}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {300, 80}, {20, 30, 300, 80}},
        {"bottom-right corner", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 40}, {1810, 1030, 100, 40}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5F, 0.5F}, {0, 0}, {-40, -20}, {20, 10, 1880, 1060}},
        {"top strip", {0, 1}, {1, 1}, {0.5F, 1}, {0, 0}, {0, 120}, {0, 0, 1920, 120}},
        {"left half", {0, 0}, {0.5F, 1}, {0, 0.5F}, {0, 0}, {0, 0}, {0, 0, 960, 1080}},
        {"pivot off centre", {0.5F, 0.5F}, {0.5F, 0.5F}, {0, 0}, {0, 0}, {100, 100}, {960, 440, 100, 100}},
    };
    for (const Case& c : cases) {
        // A new scene per case keeps one case's element from affecting the next.
        UiScene ui;
        engine::SceneObject* object = ui.scene.CreateObject("e", ui.canvasObject);
        auto* rt = object->AddComponent<RectTransform>();
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetAnchoredPosition(c.position);
        rt->SetSizeDelta(c.size);
        ExpectRect(rt->ScreenRect(1920, 1080), c.screen, c.label);
        // Half the screen: everything halves.
        ExpectRect(rt->ScreenRect(960, 540),
                   Rect{c.screen.x / 2, c.screen.y / 2, c.screen.width / 2, c.screen.height / 2}, c.label);
    }
}

TEST(RectTransformTest, ChildrenLayOutInTheirParentAndScaleWithIt) {
    UiScene ui;
    engine::SceneObject* panel = ui.Element("panel", nullptr, {0.5F, 0.5F}, {0, 0}, {800, 400});
    engine::SceneObject* bar = ui.Element("bar", panel, {0, 0}, {0, 0}, {0, 0});
    // The anchors span the panel's bottom edge, so the bar is 800 - 20 = 780 wide and starts at
    // 560 + 10 = 570. The panel ends at y = 740; going up 10 for the position and 50 for the
    // height gives 680.
    bar->GetComponent<RectTransform>()->SetAnchors({0, 0}, {1, 0});
    bar->GetComponent<RectTransform>()->SetPivot({0.5F, 0});
    bar->GetComponent<RectTransform>()->SetSizeDelta({-20, 50});
    bar->GetComponent<RectTransform>()->SetAnchoredPosition({0, 10});
    ExpectRect(panel->GetComponent<RectTransform>()->ScreenRect(1920, 1080), Rect{560, 340, 800, 400}, "panel");
    ExpectRect(bar->GetComponent<RectTransform>()->ScreenRect(1920, 1080), Rect{570, 680, 780, 50}, "bar");

    // Scaling the panel about its pivot (the screen centre) scales the bar with it.
    panel->GetTransform().SetLocalScale({0.5F, 0.5F, 1.0F});
    ExpectRect(panel->GetComponent<RectTransform>()->ScreenRect(1920, 1080), Rect{760, 440, 400, 200}, "scaled panel");
    // Distances from the screen center halve along with the sizes: x is 960 - 390 / 2 = 765 and y
    // is 540 + 140 / 2 = 610.
    ExpectRect(bar->GetComponent<RectTransform>()->ScreenRect(1920, 1080), Rect{765, 610, 390, 25}, "scaled bar");

    // The transform's local position shifts the element (canvas units, y up).
    panel->GetTransform().SetLocalScale({1.0F, 1.0F, 1.0F});
    panel->GetTransform().SetLocalPosition({10, 20, 0});
    // Moving 10 right and 20 up turns (560, 340) into (570, 320).
    ExpectRect(panel->GetComponent<RectTransform>()->ScreenRect(1920, 1080), Rect{570, 320, 800, 400}, "shifted");
}

TEST(RectTransformTest, NegativeSizesCollapseAndNegativeScalesMirror) {
    UiScene ui;
    engine::SceneObject* squeezed = ui.Filler("squeezed");
    // Margins of 1000 on both sides leave 1920 - 2000 = -80 and 1080 - 2000 = -920. Such sizes
    // must become zero, not a rect with negative width or height.
    squeezed->GetComponent<RectTransform>()->Stretch(1000.0F); // margins wider than the canvas
    Rect collapsed = squeezed->GetComponent<RectTransform>()->ScreenRect(1920, 1080);
    EXPECT_EQ(collapsed.width, 0.0F);
    EXPECT_EQ(collapsed.height, 0.0F);

    engine::SceneObject* mirrored = ui.Element("mirrored", nullptr, {0.5F, 0.5F}, {0, 0}, {200, 100});
    mirrored->GetTransform().SetLocalScale({-1.0F, 1.0F, 1.0F});
    // Mirroring about a centered pivot covers the same area, and the rect still has to come out
    // with a positive width.
    ExpectRect(mirrored->GetComponent<RectTransform>()->ScreenRect(1920, 1080), Rect{860, 490, 200, 100}, "mirrored");
}

TEST(RectTransformTest, OutsideACanvasThereIsNoScreenRect) {
    engine::Scene scene;
    engine::SceneObject* loose = scene.CreateObject("loose");
    auto* rt = loose->AddComponent<RectTransform>();
    EXPECT_EQ(rt->ScreenRect(1920, 1080), Rect{});
    rt->SetSizeDelta({40, 30});
    // The local rect is measured from the pivot and needs no canvas. With the default centered
    // pivot a 40x30 element starts at (-20, -15).
    EXPECT_EQ(rt->LocalRect(), (Rect{-20, -15, 40, 30}));
}

TEST(CanvasGroupTest, EffectiveValuesCombineUpToAGroupThatIgnoresItsParents) {
    UiScene ui;
    engine::SceneObject* outer = ui.Filler("outer");
    engine::SceneObject* middle = ui.Filler("middle", outer);
    engine::SceneObject* inner = ui.Filler("inner", middle);
    auto* outerGroup = outer->AddComponent<engine::CanvasGroup>();
    auto* middleGroup = middle->AddComponent<engine::CanvasGroup>();
    outerGroup->SetAlpha(0.5F);
    middleGroup->SetAlpha(0.4F);
    // Alphas multiply along the chain, 0.5 * 0.4 = 0.2, although `inner` has no group itself. The
    // canvas object lies above both groups and keeps the full value.
    EXPECT_FLOAT_EQ(engine::CanvasGroup::EffectiveAlpha(*inner), 0.2F);
    EXPECT_FLOAT_EQ(engine::CanvasGroup::EffectiveAlpha(*ui.canvasObject), 1.0F);

    outerGroup->SetInteractable(false);
    EXPECT_FALSE(engine::CanvasGroup::IsInteractable(*inner));
    // Interaction and raycast blocking are separate settings, so switching off the first leaves
    // the second as it was.
    EXPECT_TRUE(engine::CanvasGroup::BlocksRaycastsAt(*inner));

    middleGroup->SetIgnoreParentGroups(true);
    // The walk upward now ends at `middle`, so neither the outer alpha nor its interaction lock
    // reaches `inner`.
    EXPECT_FLOAT_EQ(engine::CanvasGroup::EffectiveAlpha(*inner), 0.4F);
    EXPECT_TRUE(engine::CanvasGroup::IsInteractable(*inner));

    middleGroup->SetEnabled(false); // a disabled group counts for nothing
    // Disabling the group also switches off its ignore flag. The outer group counts again, with
    // its alpha of 0.5 and its lock.
    EXPECT_FLOAT_EQ(engine::CanvasGroup::EffectiveAlpha(*inner), 0.5F);
    EXPECT_FALSE(engine::CanvasGroup::IsInteractable(*inner));

    outerGroup->SetAlpha(3.0F);
    // Alpha is limited when it is set, so the getter returns 1 and not 3.
    EXPECT_FLOAT_EQ(outerGroup->Alpha(), 1.0F);
}

} // namespace
