/*
 * Draws into a 200x100 offscreen frame and reads single pixels back to check fills, partial fills,
 * rotation, slicing, shapes, clips and PNG export. The fixture clears the frame to opaque black
 * before a test body runs, and tests that draw several pictures call BeginFrame in between so that
 * earlier ink cannot satisfy a later probe. Probes mostly go through Lit and Dark, which compare a
 * pixel with red and with the background. RenderTestEnvironment.h selects SDL's dummy video driver
 * during static initialization, unless SDL_VIDEODRIVER is already set.
 */
#include "RenderTestEnvironment.h"

#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SpriteRegistry.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

using engine::Color;
using engine::FillMethod;
using engine::OffscreenRenderer;
using engine::Rect;
using engine::SpriteDraw;

constexpr Color kBackground = Color{0.0F, 0.0F, 0.0F, 1.0F};
constexpr Color kRed = Color{1.0F, 0.0F, 0.0F, 1.0F};
constexpr Color kGreen = Color{0.0F, 1.0F, 0.0F, 1.0F};

bool Near(float a, float b, float tolerance = 0.02F) { return std::abs(a - b) <= tolerance; }

// Alpha is left out, so only the blended color that ended up in the frame counts.
bool IsColor(Color actual, Color expected, float tolerance = 0.02F) {
    return Near(actual.r, expected.r, tolerance) && Near(actual.g, expected.g, tolerance) &&
           Near(actual.b, expected.b, tolerance);
}

class OffscreenTest : public ::testing::Test {
protected:
    OffscreenTest() : renderer(200, 100) { renderer.BeginFrame(kBackground); }

    // Lit and Dark are not opposites: a soft edge pixel with red at 0.5 fails both. Probes
    // therefore have to keep clear of antialiased edges.
    bool Lit(int x, int y) { return IsColor(renderer.PixelAt(x, y), kRed, 0.1F); }
    bool Dark(int x, int y) { return IsColor(renderer.PixelAt(x, y), kBackground, 0.05F); }

    OffscreenRenderer renderer;
};

TEST_F(OffscreenTest, ClearsAndFillsRectanglesWithAlpha) {
    EXPECT_EQ(renderer.Width(), 200);
    EXPECT_EQ(renderer.Height(), 100);
    EXPECT_TRUE(Dark(5, 5));
    renderer.FillRect(Rect{10, 10, 20, 20}, kRed);
    renderer.FillRect(Rect{50, 10, 20, 20}, Color{0.0F, 1.0F, 0.0F, 0.5F});
    // A width of 20 from x = 10 covers pixels 10 to 29, so 29 is the last lit pixel and 30 the
    // first dark one.
    EXPECT_TRUE(Lit(10, 10));
    EXPECT_TRUE(Lit(29, 29));
    EXPECT_TRUE(Dark(30, 30));
    // Green at alpha 0.5 over black gives 0.5 * 1 + 0.5 * 0 = 0.5. The tolerance leaves room for
    // rounding in the stored channel.
    Color half = renderer.PixelAt(60, 20);
    EXPECT_TRUE(Near(half.g, 0.5F, 0.03F)) << half.g;
    EXPECT_TRUE(Near(half.r, 0.0F));
}

TEST_F(OffscreenTest, HorizontalFillCoversOnlyItsShareFromTheOrigin) {
    struct Case {
        int origin;
        float amount;
        int litX;
        int darkX;
    };
    // The bar spans x 0..200; a pixel at 25 % and one at 75 % of it tell the share.
    const Case cases[] = {{0, 0.5F, 50, 150}, {1, 0.5F, 150, 50}, {0, 0.9F, 170, 190}, {0, 0.1F, 10, 30}};
    // Origin 0 fills from the left and 1 from the right. An amount of 0.9 covers 180 of the 200
    // pixels, so x = 170 is lit and 190 dark; 0.1 ends at x = 20, between the probes at 10 and 30.
    for (const Case& c : cases) {
        renderer.BeginFrame(kBackground);
        SpriteDraw draw;
        draw.sprite = engine::SpriteRegistry::Shared().Find(engine::SpriteRegistry::White);
        draw.rect = Rect{0, 40, 200, 20};
        draw.color = kRed;
        draw.fillMethod = FillMethod::Horizontal;
        draw.fillAmount = c.amount;
        draw.fillOrigin = c.origin;
        renderer.DrawSprite(draw);
        EXPECT_TRUE(Lit(c.litX, 50)) << "origin " << c.origin << " amount " << c.amount;
        EXPECT_TRUE(Dark(c.darkX, 50)) << "origin " << c.origin << " amount " << c.amount;
    }
}

TEST_F(OffscreenTest, FillAmountZeroDrawsNothingAndOneDrawsAll) {
    SpriteDraw draw;
    // No sprite is assigned in this test, and the rect is still expected to fill with the plain
    // color.
    draw.rect = Rect{0, 0, 100, 100};
    draw.color = kRed;
    draw.fillMethod = FillMethod::Horizontal;
    draw.fillAmount = 0.0F;
    renderer.DrawSprite(draw);
    draw.fillMethod = FillMethod::Radial360;
    renderer.DrawSprite(draw);
    EXPECT_TRUE(Dark(1, 1));
    EXPECT_TRUE(Dark(50, 50));
    // An amount above one has to act as a full fill. The method is still Radial360 here, so the
    // probes near two opposite corners show that the sweep reaches the whole square and not just a
    // disc.
    draw.fillAmount = 1.5F;
    renderer.DrawSprite(draw);
    EXPECT_TRUE(Lit(1, 1));
    EXPECT_TRUE(Lit(98, 98));
}

TEST_F(OffscreenTest, RadialFillSweepsFromItsOrigin) {
    struct Case {
        int origin;
        bool clockwise;
        float amount;
        std::pair<int, int> lit;
        std::pair<int, int> dark;
    };
    // A 100x100 square at (0,0); quadrant probes at 25 and 75.
    const Case cases[] = {
        {2, true, 0.25F, {70, 20}, {30, 20}},  // from the top, clockwise: the top-right quarter
        {2, false, 0.25F, {30, 20}, {70, 20}}, // from the top, counter-clockwise: the top-left quarter
        {0, true, 0.25F, {30, 80}, {70, 80}},  // from the bottom, clockwise: the bottom-left quarter
        {1, true, 0.5F, {50, 85}, {50, 15}},   // from the right, clockwise: the lower half
        {2, true, 0.75F, {20, 70}, {20, 30}},  // three quarters: all but the top-left
    };
    // The probes stay well away from the edges of their wedge. For the half fill from the right
    // the edge is the row y = 50, and the probes at y = 85 and y = 15 are 35 pixels from it.
    for (const Case& c : cases) {
        renderer.BeginFrame(kBackground);
        SpriteDraw draw;
        draw.rect = Rect{0, 0, 100, 100};
        draw.color = kRed;
        draw.fillMethod = FillMethod::Radial360;
        draw.fillOrigin = c.origin;
        draw.fillClockwise = c.clockwise;
        draw.fillAmount = c.amount;
        renderer.DrawSprite(draw);
        EXPECT_TRUE(Lit(c.lit.first, c.lit.second)) << "origin " << c.origin << " amount " << c.amount;
        EXPECT_TRUE(Dark(c.dark.first, c.dark.second)) << "origin " << c.origin << " amount " << c.amount;
    }
}

TEST_F(OffscreenTest, SpritesAreTintedAndRotatedAboutTheirPivot) {
    SpriteDraw draw;
    draw.rect = Rect{50, 45, 100, 10}; // a wide bar centred on (100, 50)
    draw.color = kRed;
    // A quarter turn about (100, 50) makes the 100x10 bar 10 wide and 100 tall, covering x 95..105
    // and y 0..100. The points (60, 50) and (140, 50) lie in the unrotated bar, so they would be
    // lit if the rotation were ignored.
    draw.rotation = 90.0F;
    renderer.DrawSprite(draw);
    EXPECT_TRUE(Lit(100, 20));
    EXPECT_TRUE(Lit(100, 80));
    EXPECT_TRUE(Dark(60, 50));
    EXPECT_TRUE(Dark(140, 50));
}

TEST_F(OffscreenTest, SlicedSpriteKeepsItsCornersRound) {
    SpriteDraw draw;
    draw.sprite = engine::SpriteRegistry::Shared().Find(engine::SpriteRegistry::RoundedPanel);
    ASSERT_NE(draw.sprite, nullptr);
    draw.rect = Rect{10, 10, 180, 80};
    draw.color = kRed;
    renderer.DrawSprite(draw);
    // The first pixel of the rect stays background because the corner is round. The probes one
    // pixel in from the top and left edges must be lit, which shows that the border is not
    // stretched along the sides.
    EXPECT_TRUE(Dark(10, 10));
    EXPECT_TRUE(Lit(100, 50));
    EXPECT_TRUE(Lit(100, 11));
    EXPECT_TRUE(Lit(11, 50));
}

TEST_F(OffscreenTest, ShapesCoverTheirArea) {
    // With radius 30 the corner arc is centered on (30, 30). Pixel (1, 1) is about 40 away from
    // that center and so stays empty, while the middles of the sides are filled right up to the
    // edge.
    renderer.FillRoundedRect(Rect{0, 0, 100, 100}, 30, kRed);
    EXPECT_TRUE(Dark(1, 1));
    EXPECT_TRUE(Dark(98, 98));
    EXPECT_TRUE(Lit(50, 50));
    EXPECT_TRUE(Lit(50, 1));
    EXPECT_TRUE(Lit(1, 50));

    renderer.BeginFrame(kBackground);
    // Pixel (150, 12) is about 38 above the center and inside the radius of 40. Pixel (115, 15) is
    // within the bounding square but about 49 from the center, so a filled square would fail here.
    renderer.FillCircle(150, 50, 40, kRed);
    EXPECT_TRUE(Lit(150, 50));
    EXPECT_TRUE(Lit(150, 12));
    EXPECT_TRUE(Dark(115, 15));

    renderer.BeginFrame(kBackground);
    // The band has to cover a point about 37 from the center, and leave both the center and a
    // point about 48 out untouched.
    renderer.StrokeCircle(100, 50, 40, 6, kRed);
    EXPECT_TRUE(Lit(100, 13));
    EXPECT_TRUE(Dark(100, 50));
    EXPECT_TRUE(Dark(100, 2));

    renderer.BeginFrame(kBackground);
    // A thickness of 6 around y = 50 spans 47 to 53, so row 52 is lit and row 60 is not. The green
    // line is probed at y = 10, away from the crossing, where no red lies beneath it.
    renderer.DrawLine(10, 50, 190, 50, 6, kRed);
    renderer.DrawLine(100, 0, 100, 100, 1, kGreen);
    EXPECT_TRUE(Lit(20, 52));
    EXPECT_TRUE(Dark(20, 60));
    EXPECT_TRUE(IsColor(renderer.PixelAt(100, 10), kGreen, 0.1F));
}

TEST_F(OffscreenTest, ClipsNestAndRestore) {
    renderer.PushClip(Rect{0, 0, 100, 100});
    // The second clip reaches x = 150 but is cut by the first, which leaves x 50..100 and y 0..50
    // as the drawable area.
    renderer.PushClip(Rect{50, 0, 100, 50});
    renderer.FillRect(Rect{0, 0, 200, 100}, kRed);
    EXPECT_TRUE(Lit(75, 25));
    EXPECT_TRUE(Dark(25, 25));  // outside the inner clip
    EXPECT_TRUE(Dark(125, 25)); // outside the outer clip
    EXPECT_TRUE(Dark(75, 75));
    renderer.PopClip();
    // Popping the inner clip must bring back the outer one and not remove clipping altogether:
    // (25, 75) is drawable again while (125, 75) is still cut off.
    renderer.FillRect(Rect{0, 0, 200, 100}, kGreen);
    EXPECT_TRUE(IsColor(renderer.PixelAt(25, 75), kGreen, 0.1F));
    EXPECT_TRUE(Dark(125, 75));
    renderer.PopClip();
    renderer.FillRect(Rect{0, 0, 200, 100}, kGreen);
    EXPECT_TRUE(IsColor(renderer.PixelAt(150, 75), kGreen, 0.1F));
}

TEST_F(OffscreenTest, ClipsThatDoNotMeetHideEverything) {
    renderer.PushClip(Rect{0, 0, 50, 50});
    // The two areas share no pixel. An empty intersection has to block drawing and must not be
    // taken for "no clip"; (120, 70) lies in the inner clip alone and stays dark too. Both clips
    // may stay pushed, since the fixture makes a new renderer for the next test.
    renderer.PushClip(Rect{100, 60, 50, 30});
    renderer.FillRect(Rect{0, 0, 200, 100}, kRed);
    EXPECT_TRUE(Dark(25, 25));
    EXPECT_TRUE(Dark(120, 70));
}

TEST_F(OffscreenTest, SavesAPngOfTheFrame) {
    renderer.FillRect(Rect{0, 0, 100, 100}, kRed);
    renderer.EndFrame();
    std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "offscreen_test.png";
    ASSERT_TRUE(renderer.SavePng(file));
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->w, 200);
    EXPECT_EQ(loaded->h, 100);
    // IMG_Load hands the surface to the caller, so it has to be freed here.
    SDL_FreeSurface(loaded);
    std::filesystem::remove(file);
    // A path that cannot be written is reported through the return value, not by an exception.
    EXPECT_FALSE(renderer.SavePng("/nonexistent-folder/x.png"));
}

TEST(OffscreenRendererTest, RefusesAnEmptySize) { EXPECT_THROW(OffscreenRenderer(0, 10), std::invalid_argument); }

} // namespace
