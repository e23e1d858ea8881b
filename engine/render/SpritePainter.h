#pragma once

#include "engine/Math.h"
#include "engine/render/SdlHandles.h"

#include <cstdint>
#include <vector>

namespace engine {

// Draws procedural sprite art into an RGBA buffer with anti-aliased edges (coverage from signed
// distances), composited with "over". Coordinates are in pixels, origin top-left.
class SpritePainter {
public:
    SpritePainter(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }

    void FillCircle(float cx, float cy, float radius, Color color);
    // A ring between radius - thickness and radius.
    void StrokeCircle(float cx, float cy, float radius, float thickness, Color color);
    void FillEllipse(float cx, float cy, float rx, float ry, Color color);
    void FillRoundedRect(float x, float y, float width, float height, float radius, Color color);
    // A segment with round caps.
    void StrokeLine(float x0, float y0, float x1, float y1, float thickness, Color color);
    // Fills everything with a vertical blend from `top` to `bottom`.
    void VerticalGradient(Color top, Color bottom);
    // A soft radial spot: `color` at the centre fading smoothly to transparent at `radius`.
    void RadialGlow(float cx, float cy, float radius, Color color);
    // A filled polygon (even-odd rule) through `count` points, edges anti-aliased.
    void FillPolygon(const Vector2* points, int count, Color color);
    // Fills everything with smooth value noise between `low` and `high`, about `cellSize` pixels
    // per blob. It wraps at the edges, so tiles of it meet without seams. The same seed gives the
    // same picture.
    void FillNoise(Color low, Color high, float cellSize, std::uint32_t seed);
    // Scatters `count` dots of radii between `minRadius` and `maxRadius`, wrapping at the edges
    // (tileable); the same seed gives the same dots.
    void Speckle(Color color, int count, float minRadius, float maxRadius, std::uint32_t seed);

    // The picture as an RGBA32 surface (transparent pixels keep a white colour).
    SurfacePtr ToSurface() const;
    // The straight-alpha colour of one pixel (tests and checks).
    Color PixelAt(int x, int y) const;

private:
    template <typename Distance>
    void FillByDistance(float minX, float minY, float maxX, float maxY, Color color, Distance distance);
    void Blend(int x, int y, Color color, float coverage);

    int width_;
    int height_;
    std::vector<Color> pixels_;
};

} // namespace engine
