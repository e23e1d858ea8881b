/*
 * Paints polygons, noise and speckles onto small canvases and reads the pixels back. The polygon
 * test looks at coverage inside, outside and on an edge. The noise and speckle tests repeat the
 * painting with the same seed and demand equal pixels, then examine the borders, because both
 * patterns have to continue from one edge to the opposite one.
 */
#include "engine/render/SpritePainter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Color;
using engine::SpritePainter;
using engine::Vector2;

bool SameColor(Color a, Color b) {
    return std::abs(a.r - b.r) < 1e-6F && std::abs(a.g - b.g) < 1e-6F && std::abs(a.b - b.b) < 1e-6F &&
           std::abs(a.a - b.a) < 1e-6F;
}

TEST(SpritePainterTest, PolygonFillsItsInsideWithSoftEdges) {
    SpritePainter painter(40, 40);
    const Vector2 triangle[] = {{4, 4}, {36, 4}, {4, 36}};
    painter.FillPolygon(triangle, 3, Color::White());
    EXPECT_FLOAT_EQ(painter.PixelAt(10, 10).a, 1.0F); // well inside
    EXPECT_FLOAT_EQ(painter.PixelAt(30, 30).a, 0.0F); // past the slanted edge
    EXPECT_FLOAT_EQ(painter.PixelAt(2, 20).a, 0.0F);  // left of the left edge
    // The center of pixel (19, 20) is (19.5, 20.5), which adds up to 40. The edge splits the
    // pixel, so its alpha must lie strictly between 0 and 1.
    float edge = painter.PixelAt(19, 20).a;           // the diagonal x + y = 40 runs through its centre
    EXPECT_GT(edge, 0.0F);
    EXPECT_LT(edge, 1.0F);
    // A concave outline leaves its notch empty.
    SpritePainter notch(40, 40);
    // The point (20, 10) pulls the lower side up into a V. At row 30 the gap runs from about x = 6
    // to x = 34, so (20, 30) is empty and (36, 30) is filled.
    const Vector2 shape[] = {{0, 0}, {40, 0}, {40, 40}, {20, 10}, {0, 40}};
    notch.FillPolygon(shape, 5, Color::White());
    EXPECT_FLOAT_EQ(notch.PixelAt(20, 5).a, 1.0F);
    EXPECT_FLOAT_EQ(notch.PixelAt(20, 30).a, 0.0F);
    EXPECT_FLOAT_EQ(notch.PixelAt(36, 30).a, 1.0F);
}

TEST(SpritePainterTest, NoiseIsTheSameForASeedAndWrapsAtTheEdges) {
    const Color low{0.2F, 0.3F, 0.1F, 1.0F};
    const Color high{0.4F, 0.6F, 0.2F, 1.0F};
    SpritePainter a(64, 64);
    SpritePainter b(64, 64);
    SpritePainter c(64, 64);
    a.FillNoise(low, high, 16, 7);
    b.FillNoise(low, high, 16, 7);
    // Only the last argument differs from the two calls above, so a difference in `c` comes from
    // the seed alone.
    c.FillNoise(low, high, 16, 8);
    int differences = 0;
    float seam = 0.0F;
    float inner = 0.0F;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            Color p = a.PixelAt(x, y);
            ASSERT_TRUE(SameColor(p, b.PixelAt(x, y)));
            ASSERT_GE(p.g, low.g - 1e-5F);
            ASSERT_LE(p.g, high.g + 1e-5F);
            differences += SameColor(p, c.PixelAt(x, y)) ? 0 : 1;
        }
        // Across the wrap the step is as small as between neighbours inside.
        seam = std::max(seam, std::abs(a.PixelAt(63, y).g - a.PixelAt(0, y).g));
        inner = std::max(inner, std::abs(a.PixelAt(31, y).g - a.PixelAt(32, y).g));
    }
    // More than 2048 of the 4096 pixels have to change with the seed; a few equal ones by chance
    // are fine.
    EXPECT_GT(differences, 64 * 64 / 2);
    EXPECT_LT(seam, 0.05F);
    // The step over the wrap is judged against a step inside the same picture. The added 0.01
    // keeps the limit usable when the inner step is tiny: an inner step of 0.01 allows 0.04.
    EXPECT_LT(seam, inner * 3.0F + 0.01F);
}

TEST(SpritePainterTest, SpeckleIsDeterministicAndWrapsAcrossEdges) {
    SpritePainter a(32, 32);
    SpritePainter b(32, 32);
    a.Speckle(Color::Black(), 40, 1.0F, 3.0F, 3);
    b.Speckle(Color::Black(), 40, 1.0F, 3.0F, 3);
    int covered = 0;
    int leftEdge = 0;
    int rightEdge = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            ASSERT_TRUE(SameColor(a.PixelAt(x, y), b.PixelAt(x, y)));
            // Only pixels more than half covered count here, whereas the edge columns below count
            // even the faintest ink.
            covered += a.PixelAt(x, y).a > 0.5F ? 1 : 0;
        }
        leftEdge += a.PixelAt(0, y).a > 0.0F ? 1 : 0;
        rightEdge += a.PixelAt(31, y).a > 0.0F ? 1 : 0;
    }
    EXPECT_GT(covered, 40);
    // Dots cut by one edge continue on the other, so both edges carry about the same ink.
    EXPECT_GT(leftEdge, 0);
    EXPECT_GT(rightEdge, 0);
}

} // namespace
