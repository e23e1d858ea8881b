/*
 * Checks what the UI drawing code puts on the screen and how much it draws to get there. Fixtures
 * build a canvas of 1920x1080 units and give it to an offscreen renderer whose pixels are compared
 * with expected colours, to a counting renderer that reports drawn area and draw calls, or to the
 * raycaster, which lists the elements under a point. Tests change an element, draw again and
 * compare, so a result belongs to the frame drawn last. The clear colour and the layer cache
 * switch are static settings, which the fixtures set or restore.
 */
#include "RenderTestEnvironment.h"
#include "UiTestScene.h"

#include "engine/render/NullRenderer.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SpriteRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screenshot.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRaycaster.h"
#include "engine/ui/UiRenderer.h"
#include "engine/world/SceneRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Color;
using engine::Image;
using engine::SceneObject;
using engine::Vector2;

constexpr Color kRed{1.0F, 0.0F, 0.0F, 1.0F};
constexpr Color kBlue{0.0F, 0.0F, 1.0F, 1.0F};
constexpr Color kBlack{0.0F, 0.0F, 0.0F, 1.0F};

// The tolerance of 0.03 is between seven and eight steps of an 8-bit channel, enough to absorb
// rounding when a colour is stored and read back.
bool Near(float a, float b, float tolerance = 0.03F) { return std::abs(a - b) <= tolerance; }
// Alpha is left out of the comparison: only the visible red, green and blue count.
bool Is(Color actual, Color expected) {
    return Near(actual.r, expected.r) && Near(actual.g, expected.g) && Near(actual.b, expected.b);
}

// A UI scene drawn offscreen at 960x540 (half the reference resolution).
class UiRenderTest : public ::testing::Test {
protected:
    // The clear colour is static and outlives a renderer, so it is set for each test. The tests
    // read black as "nothing was drawn here".
    UiRenderTest() : renderer(960, 540) { engine::UiRenderer::SetClearColor(kBlack); }

    // Position and size are in canvas units and the anchor is the parent's centre. On the 960x540
    // renderer a unit is half a pixel, so a 400x400 box at {0, 0} covers 200x200 pixels around
    // (480, 270). A null parent puts the box directly under the canvas.
    Image* Box(const std::string& name, SceneObject* parent, Vector2 position, Vector2 size, Color color) {
        SceneObject* object = ui.Element(name, parent, {0.5F, 0.5F}, position, size);
        auto* image = object->AddComponent<Image>();
        image->SetColor(color);
        return image;
    }
    // Draws a whole new frame on each call, so a change made just before is already in the pixel
    // returned. Loops over many pixels should render once and call PixelAt instead.
    Color Pixel(int x, int y) {
        engine::UiRenderer::Render(ui.scene, renderer);
        return renderer.PixelAt(x, y);
    }

    rendertest::UiScene ui;
    engine::OffscreenRenderer renderer;
};

TEST_F(UiRenderTest, HalfFilledBarShowsItsFillAtAQuarterAndNotAtThreeQuarters) {
    Image* bar = Box("bar", nullptr, {0, 0}, {1600, 100}, kRed); // spans screen x 80..880 at 960 wide
    bar->SetType(engine::ImageType::Filled);
    bar->SetFillMethod(engine::FillMethod::Horizontal);
    bar->SetFillAmount(0.5F);
    // The bar is 800 pixels wide and half filled, so the fill ends at x 480: 280 lies inside it
    // and 680 beyond it.
    EXPECT_TRUE(Is(Pixel(80 + 200, 270), kRed));
    EXPECT_TRUE(Is(Pixel(80 + 600, 270), kBlack));
    // An amount above 1 is clamped when it is stored, so the getter returns 1 and the whole bar is
    // drawn.
    bar->SetFillAmount(2.0F);
    EXPECT_FLOAT_EQ(bar->FillAmount(), 1.0F);
    EXPECT_TRUE(Is(Pixel(80 + 600, 270), kRed));
    // A Simple image ignores its fill amount.
    bar->SetFillAmount(0.0F);
    bar->SetType(engine::ImageType::Simple);
    EXPECT_TRUE(Is(Pixel(80 + 600, 270), kRed));
}

TEST_F(UiRenderTest, RadialFillDrawsACooldownSector) {
    Image* ring = Box("ring", nullptr, {0, 0}, {400, 400}, kRed); // screen 380..580 x 170..370
    ring->SetType(engine::ImageType::Filled);
    ring->SetFillMethod(engine::FillMethod::Radial360);
    ring->SetFillOrigin(2); // from the top, clockwise
    ring->SetFillAmount(0.25F);
    // The centre is (480, 270) and each probe is 50 pixels from it on both axes. A quarter turn
    // clockwise from the top sweeps the top-right quarter and nothing else.
    EXPECT_TRUE(Is(Pixel(530, 220), kRed));   // top-right quarter
    EXPECT_TRUE(Is(Pixel(430, 220), kBlack)); // top-left quarter
    EXPECT_TRUE(Is(Pixel(530, 320), kBlack)); // bottom-right quarter
}

TEST_F(UiRenderTest, LaterSiblingsDrawOnTopAndInactiveOrDisabledDrawNothing) {
    Box("under", nullptr, {0, 0}, {400, 400}, kRed);
    Image* over = Box("over", nullptr, {0, 0}, {200, 200}, kBlue);
    // The blue box covers x 430..530 and the red one 380..580, so 480 lies in both and 400 only in
    // the red one.
    EXPECT_TRUE(Is(Pixel(480, 270), kBlue));
    EXPECT_TRUE(Is(Pixel(400, 270), kRed));
    // Index 0 moves the blue box in front of its sibling in the list, which means it is drawn
    // first and then covered.
    over->GetSceneObject().SetSiblingIndex(0);
    EXPECT_TRUE(Is(Pixel(480, 270), kRed));
    // The blue box goes back on top before it is disabled. Otherwise the red pixel would prove
    // only the order, not that a disabled image is skipped.
    over->GetSceneObject().SetAsLastSibling();
    over->SetEnabled(false);
    EXPECT_TRUE(Is(Pixel(480, 270), kRed));
    // Switching off the canvas object hides the boxes below it too, although the red one is still
    // active and enabled itself.
    ui.canvasObject->SetActive(false);
    EXPECT_TRUE(Is(Pixel(480, 270), kBlack));
}

TEST_F(UiRenderTest, CanvasGroupAlphaMultipliesDownTheTree) {
    SceneObject* panel = ui.Filler("panel");
    panel->AddComponent<engine::CanvasGroup>()->SetAlpha(0.5F);
    SceneObject* inner = ui.Filler("inner", panel);
    inner->AddComponent<engine::CanvasGroup>()->SetAlpha(0.5F);
    Box("box", inner, {0, 0}, {400, 400}, kRed);
    // The two groups multiply: 0.5 * 0.5 = 0.25 of full red over the black clear.
    EXPECT_TRUE(Near(Pixel(480, 270).r, 0.25F));
    // Now the inner group's own 0.5 counts alone and the panel's alpha no longer reaches the box.
    inner->GetComponent<engine::CanvasGroup>()->SetIgnoreParentGroups(true);
    EXPECT_TRUE(Near(Pixel(480, 270).r, 0.5F));
    inner->GetComponent<engine::CanvasGroup>()->SetAlpha(0.0F);
    EXPECT_TRUE(Is(Pixel(480, 270), kBlack));
}

TEST_F(UiRenderTest, CanvasesDrawBySortingOrder) {
    Box("back", nullptr, {0, 0}, {400, 400}, kRed);
    // Created without a parent, so this is a second root canvas beside the fixture's own and not
    // an element inside it.
    SceneObject* overlayObject = ui.scene.CreateObject("Overlay");
    auto* overlay = overlayObject->AddComponent<engine::Canvas>();
    SceneObject* cover = ui.scene.CreateObject("cover", overlayObject);
    cover->AddComponent<engine::RectTransform>()->Stretch();
    cover->AddComponent<Image>()->SetColor(kBlue);
    EXPECT_TRUE(Is(Pixel(480, 270), kBlue)); // same order: scene order
    // The fixture's canvas keeps its order, so -1 moves the overlay behind it and the red box
    // covers the middle.
    overlay->SetSortingOrder(-1);
    EXPECT_TRUE(Is(Pixel(480, 270), kRed));
    overlay->SetEnabled(false);
    // The red box does not reach (10, 10). Only the overlay's cover could colour that pixel, so
    // black shows that a disabled canvas draws nothing.
    EXPECT_TRUE(Is(Pixel(10, 10), kBlack));
}

TEST_F(UiRenderTest, SlicedSpriteCornersScaleWithTheCanvas) {
    Image* panel = Box("panel", nullptr, {0, 0}, {800, 400}, kRed); // screen 280..680 x 170..370
    panel->SetSprite(engine::SpriteRegistry::RoundedPanel);
    ASSERT_NE(panel->GetSprite(), nullptr);
    // One pixel inside the corner of the rect, where the rounded corner leaves the clear visible.
    // The same row at x 480 is already solid, so the corner is cut and not the whole edge.
    EXPECT_TRUE(Is(Pixel(281, 171), kBlack));
    EXPECT_TRUE(Is(Pixel(480, 171), kRed));
    EXPECT_TRUE(Is(Pixel(480, 270), kRed));
    // An unknown name makes SetSprite return false, yet the image still holds a sprite afterwards:
    // one that the registry reports as missing.
    EXPECT_FALSE(panel->SetSprite("Panel"));
    EXPECT_TRUE(engine::SpriteRegistry::Shared().IsMissing(panel->GetSprite()));
}

TEST_F(UiRenderTest, TextDrawsInItsRectInEveryScript) {
    // Latin, Cyrillic and Chinese text take the same path, so a script whose glyphs are not drawn
    // fails the count of inside pixels.
    for (const std::string text : {"Play", "Играть", "开始游戏"}) {
        SceneObject* object = ui.Element("label", nullptr, {0.5F, 0.5F}, {0, 0}, {800, 200});
        auto* label = object->AddComponent<engine::Text>();
        label->SetText(text);
        label->SetFontSize(80);
        label->SetColor(kRed);
        label->SetAlignment(engine::TextAnchor::MiddleCenter);
        // One render serves all the samples below. Going through Pixel would draw a frame for each
        // of the 480 * 270 points.
        engine::UiRenderer::Render(ui.scene, renderer);
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < 540; y += 2) {
            for (int x = 0; x < 960; x += 2) {
                // The threshold skips the faintest edge pixels of the glyphs, so only clearly red
                // ones are counted.
                if (renderer.PixelAt(x, y).r > 0.3F) {
                    // The 800x200 label is 400x100 pixels here, centred on (480, 270): x 280..680
                    // and y 220..320.
                    bool in = x >= 280 && x < 680 && y >= 220 && y < 320;
                    (in ? inside : outside)++;
                }
            }
        }
        EXPECT_GT(inside, 50) << text;
        EXPECT_EQ(outside, 0) << text;
        // The preferred size is in canvas units, so its width is compared with the rect's 800
        // units and not with 400 pixels.
        Vector2 preferred = label->PreferredSize();
        EXPECT_GT(preferred.x, 0.0F) << text;
        EXPECT_LT(preferred.x, 800.0F) << text;
        // The label must be gone before the next script is drawn, or its pixels would be counted
        // again with the new text.
        ui.scene.DestroyImmediate(object);
    }
}

TEST_F(UiRenderTest, ScreenshotWritesThePictureAsPng) {
    Box("box", nullptr, {0, 0}, {400, 400}, kRed);
    std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "ui_screenshot_test.png";
    // The picture gets the size passed here and not that of the fixture's renderer.
    ASSERT_TRUE(engine::Screenshot::Save(ui.scene, file, 640, 360));
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr);
    // RGBA32 fixes the byte order in memory as red, green, blue, alpha on any platform, whatever
    // format the loader chose. The byte indices below depend on it.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 640);
    // Row 180, column 320, four bytes a pixel. Rows are stepped by pitch because a surface may pad
    // them beyond its width * 4 bytes.
    const auto* centre = static_cast<const Uint8*>(rgba->pixels) + 180 * rgba->pitch + 320 * 4;
    EXPECT_EQ(centre[0], 255); // red
    EXPECT_EQ(centre[2], 0);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    std::filesystem::remove(file);
    // Failures come back as false and not as an exception: first a folder that does not exist,
    // then an empty picture size.
    EXPECT_FALSE(engine::Screenshot::Save(ui.scene, "/nonexistent-folder/shot.png", 64, 36));
    EXPECT_FALSE(engine::Screenshot::Save(ui.scene, file, 0, 0));
}

class UiRaycastTest : public UiRenderTest {
protected:
    std::vector<std::string> NamesAt(Vector2 point) {
        // The screen size matches the offscreen renderer, so a raycast point and a Pixel
        // coordinate mean the same place. Each call has to replace the contents of hits: the tests
        // compare the full list after several calls.
        engine::UiRaycaster::RaycastAll(ui.scene, point, 960, 540, hits);
        std::vector<std::string> names;
        for (const auto& hit : hits) {
            names.push_back(hit.object->Name());
        }
        return names;
    }
    // Kept as a member so that a test can look at the draw order or the interactable flag of the
    // hits after NamesAt has returned the names.
    std::vector<engine::UiRaycastResult> hits;
};

TEST_F(UiRaycastTest, ListsTargetsUnderThePointInDrawOrder) {
    Box("back", nullptr, {0, 0}, {400, 400}, kRed);
    Image* front = Box("front", nullptr, {0, 0}, {200, 200}, kBlue);
    EXPECT_EQ(NamesAt({480, 270}), (std::vector<std::string>{"back", "front"}));
    // Reads the hits of the NamesAt call just above. The list runs from bottom to top, so the
    // element drawn on top comes last.
    EXPECT_LT(hits[0].drawOrder, hits[1].drawOrder);
    EXPECT_EQ(NamesAt({400, 270}), (std::vector<std::string>{"back"}));
    EXPECT_TRUE(NamesAt({10, 10}).empty());

    front->SetRaycastTarget(false);
    EXPECT_EQ(NamesAt({480, 270}), (std::vector<std::string>{"back"}));
    // The target flag is switched back on first, so the missing hit that follows can only come
    // from the inactive object.
    front->SetRaycastTarget(true);
    front->GetSceneObject().SetActive(false);
    EXPECT_EQ(NamesAt({480, 270}), (std::vector<std::string>{"back"}));
}

TEST_F(UiRaycastTest, CanvasGroupsDecideBlockingAndReportInteractable) {
    SceneObject* panel = ui.Filler("panel");
    auto* group = panel->AddComponent<engine::CanvasGroup>();
    Box("button", panel, {0, 0}, {200, 200}, kBlue);
    // A group that is not interactable still catches the pointer. The button stays in the list and
    // only its flag changes; the panel is not listed, having no graphic of its own.
    group->SetInteractable(false);
    ASSERT_EQ(NamesAt({480, 270}), (std::vector<std::string>{"button"}));
    EXPECT_FALSE(hits[0].interactable);
    // Blocking is what takes the group's elements out of the list altogether.
    group->SetBlocksRaycasts(false);
    EXPECT_TRUE(NamesAt({480, 270}).empty());
    // Alpha alone does not hide an element from the pointer.
    group->SetBlocksRaycasts(true);
    group->SetAlpha(0.0F);
    EXPECT_EQ(NamesAt({480, 270}), (std::vector<std::string>{"button"}));
}

TEST_F(UiRaycastTest, RotatedElementsAreHitWhereTheyAreDrawn) {
    Image* bar = Box("bar", nullptr, {0, 0}, {800, 40}, kRed); // wide, thin, centred
    // In pixels the bar covers x 280..680 and y 260..280. Turned by 90 degrees it covers x
    // 470..490 and y 70..470, so the two points swap between hit and miss.
    EXPECT_EQ(NamesAt({300, 270}), (std::vector<std::string>{"bar"}));
    EXPECT_TRUE(NamesAt({480, 120}).empty());
    bar->GetSceneObject().GetTransform().SetLocalRotation(engine::Quaternion::AngleZ(90.0F));
    EXPECT_TRUE(NamesAt({300, 270}).empty());
    EXPECT_EQ(NamesAt({480, 120}), (std::vector<std::string>{"bar"}));
    // The same two points are read from the picture, which ties the raycast geometry to the drawn
    // one.
    EXPECT_TRUE(Is(Pixel(480, 120), kRed));
    EXPECT_TRUE(Is(Pixel(300, 270), kBlack));
}

} // namespace

namespace {

// A screen-wide opaque graphic hides what comes before it: the clear, the world and earlier
// graphics are left out of the frame, and the picture stays the same.
class CoveredFrameTest : public UiRenderTest {
protected:
    // Draws through SceneRenderer, the path that leaves hidden parts out, and returns the drawn
    // area in units of one full screen. A clear or a full cover counts as 1.
    double Screens() {
        engine::SceneRenderer::Render(ui.scene, counter);
        return counter.LastFrameScreens();
    }

    // At this size a canvas unit is exactly one pixel, so areas can be worked out from element
    // sizes directly.
    engine::NullRenderer counter{1920, 1080};
};

TEST_F(CoveredFrameTest, OnlyAnOpaqueScreenWideGraphicHidesWhatIsUnderIt) {
    struct Case {
        const char* name;
        std::function<void(Image&, SceneObject&)> change;
        double screens; // the clear, the early box (a quarter), the cover and the late box (a quarter)
    };
    // With nothing hidden a frame costs 1 + 0.25 + 1 + 0.25 = 2.5 screens. An opaque cover drops
    // the clear and the early box and leaves 1 + 0.25 = 1.25.
    const Case cases[] = {
        {"opaque cover", [](Image&, SceneObject&) {}, 1.25},
        {"translucent colour",
         [](Image& c, SceneObject&) {
             c.SetColor({0.0F, 0.0F, 1.0F, 0.5F});
         },
         2.5},
        {"translucent sprite",
         [](Image& c, SceneObject&) {
             // The colour stays opaque here; the sprite's own transparency is enough to keep the
             // cover from hiding anything.
             c.SetSprite(engine::SpriteRegistry::Shared().Find(engine::SpriteRegistry::Glow));
         },
         2.5},
        {"fading group", [](Image&, SceneObject& g) { g.AddComponent<engine::CanvasGroup>()->SetAlpha(0.5F); }, 2.5},
        {"short of the edge",
         [](Image& c, SceneObject&) {
             // On a stretched rect the delta is added to the parent's size: 1920 - 2 = 1918 units
             // wide. A strip of two pixels stays open, so the clear and the early box are needed.
             c.GetSceneObject().GetComponent<engine::RectTransform>()->SetSizeDelta({-2, 0});
         },
         2.5 - 2.0 / 1920.0},
        {"partly filled",
         [](Image& c, SceneObject&) {
             c.SetType(engine::ImageType::Filled);
             // One hundredth of the cover is not drawn, so its area is 0.99 and the total 2.49.
             c.SetFillAmount(0.99F);
         },
         2.49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own scene, so a change made to the cover or the group does not carry
        // over into the next one.
        rendertest::UiScene scene;
        SceneObject* group = scene.Filler("group");
        // 960x540 is a quarter of the screen and lies wholly inside it. The box is created before
        // the cover in the same group, so it is drawn underneath.
        SceneObject* early = scene.Element("early", group, {0.0F, 0.0F}, {480, 270}, {960, 540});
        early->AddComponent<Image>()->SetColor(kRed);
        auto* cover = scene.Filler("cover", group)->AddComponent<Image>();
        cover->SetColor(kBlue);
        // Placed directly under the canvas after the group, so it is drawn over the cover and has
        // to be counted in each case.
        SceneObject* late = scene.Element("late", nullptr, {1.0F, 1.0F}, {-480, -270}, {960, 540});
        late->AddComponent<Image>()->SetColor(kRed);
        c.change(*cover, *group);
        engine::SceneRenderer::Render(scene.scene, counter);
        // The tolerance is far below the 1.25 screens between a frame with hidden parts and a
        // whole one, so the two cannot be confused.
        EXPECT_NEAR(counter.LastFrameScreens(), c.screens, 0.011);
    }
}

TEST_F(CoveredFrameTest, TheCoveredFrameLooksTheSame) {
    Box("early", nullptr, {0, 0}, {400, 400}, kRed);
    Image* cover = ui.Filler("cover")->AddComponent<Image>();
    cover->SetColor(kBlue);
    // Half transparent on purpose: its blended colour depends on the blue beneath, so a wrong
    // background would show through it.
    Box("late", nullptr, {300, 0}, {200, 200}, {1.0F, 0.0F, 0.0F, 0.5F});
    // Only the cover and the late box are drawn, 1 + 0.019. The early box would add about 0.077
    // and the clear another 1.
    EXPECT_NEAR(Screens(), 1.0 + 200.0 * 200.0 / (1920.0 * 1080.0), 0.001);
    // The whole frame, drawn the full way, gives the same pixels.
    std::vector<Color> covered;
    // The colours are copied out here because the next render overwrites the same surface.
    engine::SceneRenderer::Render(ui.scene, renderer);
    for (int y = 0; y < 540; y += 6) {
        for (int x = 0; x < 960; x += 6) {
            covered.push_back(renderer.PixelAt(x, y));
        }
    }
    engine::UiRenderer::Render(ui.scene, renderer);
    std::size_t i = 0;
    for (int y = 0; y < 540; y += 6) {
        for (int x = 0; x < 960; x += 6) {
            // Both loops visit the points in the same order, so the running index pairs each
            // stored colour with its own pixel.
            ASSERT_TRUE(Is(covered[i++], renderer.PixelAt(x, y))) << x << "," << y;
        }
    }
}

} // namespace

namespace {

// The graphics that did not change since the last frame, from the one covering the screen on, are
// kept in the renderer's screen layer: a menu-like background (an opaque fill, a translucent
// gradient, a glow, a turned bug) under a box that moves every frame.
class LayerCacheTest : public UiRenderTest {
protected:
    LayerCacheTest() {
        const engine::SpriteRegistry& sprites = engine::SpriteRegistry::Shared();
        // Creation order is drawing order. The opaque fill comes first to cover the screen, and
        // the mover is made last so that everything beneath it stays unchanged between frames.
        ui.Filler("night")->AddComponent<Image>()->SetColor(Color::Rgb(13, 18, 32));
        Image* sky = ui.Filler("sky")->AddComponent<Image>();
        sky->SetColor(Color::Rgb(34, 56, 92, 150));
        sky->SetSprite(sprites.Find(engine::SpriteRegistry::Gradient));
        glow = Box("glow", nullptr, {-300, -100}, {1100, 1100}, Color::Rgb(120, 214, 96, 46));
        glow->SetSprite(sprites.Find(engine::SpriteRegistry::Glow));
        Image* bug = Box("bug", nullptr, {400, 200}, {200, 200}, Color::Rgb(170, 220, 150, 34));
        bug->SetSprite(sprites.Find(engine::SpriteRegistry::Bug));
        bug->GetSceneObject().GetTransform().SetLocalRotation(engine::Quaternion::Euler(0.0F, 0.0F, 35.0F));
        mover = Box("mover", nullptr, {0, 0}, {120, 120}, Color::Rgb(150, 214, 120, 70));
        mover->SetSprite(sprites.Find(engine::SpriteRegistry::Bug));
    }
    // The switch is static, so it is turned back on here for later tests, however this one ends.
    ~LayerCacheTest() override { engine::UiRenderer::SetLayerCache(true); }

    // The next frame: the bug flying across has moved on.
    void Frame(engine::Renderer& target) {
        // The mover sits at -600, -563, -526 and so on, 37 units further each frame. It has to
        // differ each time, or it would count as unchanged and join the layer.
        mover->GetSceneObject().GetComponent<engine::RectTransform>()->SetAnchoredPosition(
            {-600.0F + 37.0F * static_cast<float>(step++), 50.0F});
        engine::SceneRenderer::Render(ui.scene, target);
    }
    // Returns a copy, so a later frame on the same surface does not alter it. Rows are found by
    // pitch and read as whole 32-bit pixels, to be compared exactly and not within a tolerance.
    std::vector<std::uint32_t> Pixels() {
        SDL_Surface* s = renderer.Surface();
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < s->h; ++y) {
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
            pixels.insert(pixels.end(), row, row + s->w);
        }
        return pixels;
    }
    // The same frame drawn without the layer, on a renderer that never had one.
    std::vector<std::uint32_t> Uncached() {
        engine::UiRenderer::SetLayerCache(false);
        // Frame has already advanced the step, so it is taken back to repeat the last position.
        // After four frames step is 4 and the mover was drawn at 3: -600 + 111 = -489. The repeat
        // draws at -489 again and leaves step at 4.
        --step;
        // Draws on the fixture's own renderer and overwrites the cached picture, so the caller
        // must take that picture's Pixels first.
        Frame(renderer);
        engine::UiRenderer::SetLayerCache(true);
        return Pixels();
    }

public:
    // Public because the case lambdas sit in a derived test class and reach it through a
    // LayerCacheTest reference, which protected access does not allow.
    Image* glow = nullptr;

protected:
    Image* mover = nullptr;
    int step = 0;
};

TEST_F(LayerCacheTest, TheCachedFrameLooksTheSame) {
    struct Case {
        const char* name;
        std::function<void(LayerCacheTest&)> change;
    };
    const Case cases[] = {
        {"steady", [](LayerCacheTest&) {}},
        {"the glow's colour changes", [](LayerCacheTest& t) { t.glow->SetColor(Color::Rgb(150, 96, 230, 50)); }},
        {"the glow moves",
         [](LayerCacheTest& t) {
             t.glow->GetSceneObject().GetComponent<engine::RectTransform>()->SetAnchoredPosition({200.0F, 120.0F});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The changes add up: the third case moves a glow that already has the second case's
        // colour.
        c.change(*this);
        // Several frames are drawn because the layer is not ready in the frame a change is made
        // in; only the last one is examined.
        for (int i = 0; i < 4; ++i) {
            Frame(renderer);
        }
        // The background comes from the layer: one copy of it and the moving bug.
        EXPECT_EQ(renderer.LastFrameStats().drawCalls, 2);
        std::vector<std::uint32_t> cached = Pixels();
        std::vector<std::uint32_t> drawn = Uncached();
        ASSERT_EQ(cached.size(), drawn.size());
        std::size_t differ = 0;
        for (std::size_t i = 0; i < cached.size(); ++i) {
            // Differing pixels are counted and checked once, so a failure reports how many there
            // are instead of one message per pixel.
            differ += cached[i] != drawn[i] ? 1 : 0;
        }
        EXPECT_EQ(differ, 0U);
    }
}

TEST_F(LayerCacheTest, TheLayerIsDrawnAgainForANewScreenSize) {
    engine::NullRenderer counter{1920, 1080};
    // The copy of the layer counts neither as a sprite nor as a rect. Once the background is kept,
    // only the mover is left and the result is 0.
    auto staticDraws = [&] { return counter.Counts().sprites + counter.Counts().rects - 1; }; // less the mover
    for (int i = 0; i < 3; ++i) {
        Frame(counter);
    }
    EXPECT_EQ(staticDraws(), 0);
    double moving = 120.0 * 120.0 / (1920.0 * 1080.0);
    // The layer's copy costs one screen and the mover 120 * 120 pixels, about 0.007 of a screen.
    EXPECT_NEAR(counter.LastFrameScreens(), 1.0 + moving, 0.001);
    counter.SetSize(1280, 720);
    // The frame the size changed in is drawn whole, the next one draws the layer anew, and from
    // then on the layer is kept again.
    std::vector<bool> drewBackground;
    for (int i = 0; i < 4; ++i) {
        Frame(counter);
        drewBackground.push_back(staticDraws() > 0);
    }
    EXPECT_EQ(drewBackground, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(counter.LastFrameStats().drawCalls, 2);
}

TEST_F(LayerCacheTest, OnlyAFrameWithAScreenCoveringGraphicUsesTheLayer) {
    // Drawn over the clear, a layer would have to be translucent: every graphic is drawn each frame.
    engine::NullRenderer counter{1920, 1080};
    for (int i = 0; i < 4; ++i) {
        // Frame is not used, so even the mover stands still. UiRenderer draws over its clear and
        // makes all six draw calls in the fourth frame too.
        engine::UiRenderer::Render(ui.scene, counter);
    }
    EXPECT_EQ(counter.LastFrameStats().drawCalls, 6); // the clear and five graphics
}

} // namespace
