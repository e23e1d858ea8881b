/*
 * Rasterises shapes into a float RGBA buffer. Each shape supplies a bounding box and a signed
 * distance function, negative inside; FillByDistance samples it at pixel centres, Coverage turns
 * the distance into an edge weight, and Blend composites the colour over what is there. Calls
 * therefore layer in order. VerticalGradient and FillNoise instead overwrite the whole buffer, so
 * they belong before the shapes they sit behind. ToSurface finally copies the buffer out as bytes
 * and leaves it unchanged.
 */
#include "engine/render/SpritePainter.h"

#include "engine/render/DrawMath.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Gives a ramp one pixel wide centred on the edge: distance -0.5 is fully covered, 0 is half
// covered and 0.5 is empty.
float Coverage(float signedDistance) { return std::clamp(0.5F - signedDistance, 0.0F, 1.0F); }

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

// Cubic easing with zero slope at both ends, which hides the joins between noise cells and the rim
// of a glow; 0.25 gives 0.0625 * 2.5 = 0.15625.
float Smooth(float t) {
    t = std::clamp(t, 0.0F, 1.0F);
    return t * t * (3.0F - 2.0F * t);
}

// A 32-bit integer hash (lowbias32): deterministic noise without a generator's state.
std::uint32_t Hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Keeps the top 24 bits, which a float holds exactly, so the result stays below 1 and is not
// rounded up to it.
float Unit(std::uint32_t bits) { return static_cast<float>(bits >> 8) / static_cast<float>(1U << 24); }

// Distance from p to the segment ab.
float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 ab = b - a;
    float lengthSq = ab.SqrMagnitude();
    // The projection is clamped to the segment's ends. When both ends coincide, t is 0 and the
    // result is the distance to that point, with no division by zero.
    float t = lengthSq > 0.0F ? std::clamp(Vector2::Dot(p - a, ab) / lengthSq, 0.0F, 1.0F) : 0.0F;
    return Vector2::Distance(p, a + ab * t);
}

} // namespace

// Sizes are raised to at least 1, so the buffer is never empty. It starts as transparent white
// rather than black, so filtering at the edge of a drawn shape does not pull in a dark fringe.
SpritePainter::SpritePainter(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Color{1.0F, 1.0F, 1.0F, 0.0F}) {}

// Composites with straight alpha and does not check x and y, so callers must clip first. The
// colours are weighted by alpha and divided by the resulting alpha: 0.5 over 0.5 gives 0.5 + 0.5 *
// 0.5 = 0.75, with the new colour weighing two thirds.
void SpritePainter::Blend(int x, int y, Color color, float coverage) {
    float srcA = color.a * coverage;
    if (srcA <= 0.0F) {
        return;
    }
    Color& dst = pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    float outA = srcA + dst.a * (1.0F - srcA);
    if (outA <= 0.0F) {
        return;
    }
    float keep = dst.a * (1.0F - srcA);
    dst.r = (color.r * srcA + dst.r * keep) / outA;
    dst.g = (color.g * srcA + dst.g * keep) / outA;
    dst.b = (color.b * srcA + dst.b * keep) / outA;
    dst.a = outA;
}

template <typename Distance>
void SpritePainter::FillByDistance(float minX, float minY, float maxX, float maxY, Color color, Distance distance) {
    // The box grows by a pixel for the soft edge, then is clipped to the canvas as Blend requires.
    // A shape wholly outside yields an empty range and draws nothing.
    int x0 = std::max(0, static_cast<int>(std::floor(minX - 1.0F)));
    int y0 = std::max(0, static_cast<int>(std::floor(minY - 1.0F)));
    int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(maxX + 1.0F)));
    int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(maxY + 1.0F)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            float coverage = Coverage(distance(static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F));
            if (coverage > 0.0F) {
                Blend(x, y, color, coverage);
            }
        }
    }
}

void SpritePainter::FillCircle(float cx, float cy, float radius, Color color) {
    FillByDistance(cx - radius, cy - radius, cx + radius, cy + radius, color,
                   [=](float px, float py) { return Length(px - cx, py - cy) - radius; });
}

void SpritePainter::StrokeCircle(float cx, float cy, float radius, float thickness, Color color) {
    // The ring is the set of points within half the thickness of its middle circle: radius 63 and
    // thickness 14 give a middle of 56 and a band from 49 to 63.
    float middle = radius - thickness * 0.5F;
    FillByDistance(cx - radius, cy - radius, cx + radius, cy + radius, color,
                   [=](float px, float py) { return std::abs(Length(px - cx, py - cy) - middle) - thickness * 0.5F; });
}

// Measures in a space where the ellipse is a unit circle, then scales back by the smaller radius.
// This approximates the distance: it is right along the short axis, while the edge is softer along
// the long one. Both radii divide, so they must be non-zero.
void SpritePainter::FillEllipse(float cx, float cy, float rx, float ry, Color color) {
    float minRadius = std::min(rx, ry);
    FillByDistance(cx - rx, cy - ry, cx + rx, cy + ry, color,
                   [=](float px, float py) { return (Length((px - cx) / rx, (py - cy) / ry) - 1.0F) * minRadius; });
}

void SpritePainter::FillRoundedRect(float x, float y, float width, float height, float radius, Color color) {
    float halfW = width * 0.5F;
    float halfH = height * 0.5F;
    // A radius above half the shorter side would make the corner circles overlap, so it is limited
    // to that; 20 on a 60 by 30 rectangle becomes 15.
    float r = std::clamp(radius, 0.0F, std::min(halfW, halfH));
    float cx = x + halfW;
    float cy = y + halfH;
    FillByDistance(x, y, x + width, y + height, color, [=](float px, float py) {
        // The rectangle is shrunk by r, measured in one quadrant by symmetry, and grown back by r
        // at the end. Outside the core the corner distance counts; inside it, where both values
        // are negative, the nearer side does.
        float qx = std::abs(px - cx) - (halfW - r);
        float qy = std::abs(py - cy) - (halfH - r);
        float outside = Length(std::max(qx, 0.0F), std::max(qy, 0.0F));
        return outside + std::min(std::max(qx, qy), 0.0F) - r;
    });
}

void SpritePainter::StrokeLine(float x0, float y0, float x1, float y1, float thickness, Color color) {
    float half = thickness * 0.5F;
    float dx = x1 - x0;
    float dy = y1 - y0;
    float lengthSq = dx * dx + dy * dy;
    FillByDistance(std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half, std::max(y0, y1) + half,
                   color, [=](float px, float py) {
                       float t = lengthSq > 0.0F ? std::clamp(((px - x0) * dx + (py - y0) * dy) / lengthSq, 0.0F, 1.0F)
                                                 : 0.0F;
                       return Length(px - (x0 + t * dx), py - (y0 + t * dy)) - half;
                   });
}

void SpritePainter::VerticalGradient(Color top, Color bottom) {
    for (int y = 0; y < height_; ++y) {
        // The first row gets exactly the top colour and the last exactly the bottom one; a single
        // row takes the top colour instead of dividing by zero.
        float t = height_ > 1 ? static_cast<float>(y) / static_cast<float>(height_ - 1) : 0.0F;
        Color c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t,
                top.a + (bottom.a - top.a) * t};
        for (int x = 0; x < width_; ++x) {
            pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = c;
        }
    }
}

void SpritePainter::RadialGlow(float cx, float cy, float radius, Color color) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            float d = Length(static_cast<float>(x) + 0.5F - cx, static_cast<float>(y) + 0.5F - cy) / radius;
            // Past the radius this is 0 and Blend leaves the pixel alone. Squaring narrows the
            // bright core: halfway out, Smooth gives 0.5 and the coverage is 0.25. The radius
            // divides, so it must be non-zero.
            float strength = Smooth(1.0F - d);
            Blend(x, y, color, strength * strength);
        }
    }
}

void SpritePainter::FillPolygon(const Vector2* points, int count, Color color) {
    if (points == nullptr || count < 3) {
        return;
    }
    float minX = points[0].x;
    float minY = points[0].y;
    float maxX = minX;
    float maxY = minY;
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxX = std::max(maxX, points[i].x);
        maxY = std::max(maxY, points[i].y);
    }
    FillByDistance(minX, minY, maxX, maxY, color, [=](float px, float py) {
        Vector2 p{px, py};
        float nearest = 1e30F;
        bool inside = false;
        // j trails i by one and starts at the last point, so the outline closes by itself and the
        // first point need not be repeated.
        for (int i = 0, j = count - 1; i < count; j = i++) {
            const Vector2& a = points[i];
            const Vector2& b = points[j];
            nearest = std::min(nearest, SegmentDistance(p, a, b));
            // Counts crossings of a ray going right from p. The strict comparison on one side
            // makes a vertex shared by two edges count consistently, and it rejects horizontal
            // edges before their zero height can divide.
            if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) {
                inside = !inside;
            }
        }
        return inside ? -nearest : nearest;
    });
}

void SpritePainter::FillNoise(Color low, Color high, float cellSize, std::uint32_t seed) {
    // Whole cells across each side, so the lattice wraps.
    int cellsX = std::max(1, static_cast<int>(std::lround(static_cast<float>(width_) / std::max(cellSize, 1.0F))));
    int cellsY = std::max(1, static_cast<int>(std::lround(static_cast<float>(height_) / std::max(cellSize, 1.0F))));
    auto lattice = [&](int octave, int cx, int cy, int nx, int ny) {
        // Wraps the cell index into 0 to nx - 1, so with 8 cells index 8 reads the same value as
        // 0. That shared value is what makes opposite edges meet.
        auto ux = static_cast<std::uint32_t>(((cx % nx) + nx) % nx);
        auto uy = static_cast<std::uint32_t>(((cy % ny) + ny) % ny);
        return Unit(Hash(seed ^ Hash(ux + 0x9e3779b9U * (uy + 1U) + 0x85ebca6bU * static_cast<std::uint32_t>(octave))));
    };
    // Blends the four lattice values around the point, first along x and then along y. The octave
    // feeds the hash, so both layers differ under one seed.
    auto noise = [&](int octave, float fx, float fy, int nx, int ny) {
        int x0 = static_cast<int>(std::floor(fx));
        int y0 = static_cast<int>(std::floor(fy));
        float tx = Smooth(fx - static_cast<float>(x0));
        float ty = Smooth(fy - static_cast<float>(y0));
        float top = lattice(octave, x0, y0, nx, ny) +
                    (lattice(octave, x0 + 1, y0, nx, ny) - lattice(octave, x0, y0, nx, ny)) * tx;
        float bottom = lattice(octave, x0, y0 + 1, nx, ny) +
                       (lattice(octave, x0 + 1, y0 + 1, nx, ny) - lattice(octave, x0, y0 + 1, nx, ny)) * tx;
        return top + (bottom - top) * ty;
    };
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            float fx = (static_cast<float>(x) + 0.5F) / static_cast<float>(width_);
            float fy = (static_cast<float>(y) + 0.5F) / static_cast<float>(height_);
            // Two octaves: broad blobs and a finer grain.
            float value =
                noise(0, fx * static_cast<float>(cellsX), fy * static_cast<float>(cellsY), cellsX, cellsY) * 0.7F +
                noise(1, fx * static_cast<float>(cellsX * 4), fy * static_cast<float>(cellsY * 4), cellsX * 4,
                      cellsY * 4) *
                    0.3F;
            // The weights 0.7 and 0.3 add up to 1, so the value stays within the range of low to
            // high.
            pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] =
                Color::Lerp(low, high, value);
        }
    }
}

void SpritePainter::Speckle(Color color, int count, float minRadius, float maxRadius, std::uint32_t seed) {
    float w = static_cast<float>(width_);
    float h = static_cast<float>(height_);
    for (int i = 0; i < count; ++i) {
        // Each dot takes three hash inputs of its own: dot 0 uses 0 to 2, dot 1 uses 3 to 5. A
        // larger count thus adds dots without moving the earlier ones.
        auto base = static_cast<std::uint32_t>(i) * 3U;
        float x = Unit(Hash(seed ^ Hash(base))) * w;
        float y = Unit(Hash(seed ^ Hash(base + 1U))) * h;
        float radius = minRadius + (maxRadius - minRadius) * Unit(Hash(seed ^ Hash(base + 2U)));
        // A dot across an edge shows on the opposite edge too.
        for (float ox : {-w, 0.0F, w}) {
            for (float oy : {-h, 0.0F, h}) {
                float cx = x + ox;
                float cy = y + oy;
                // Of the nine shifted copies, only those that can touch the canvas are drawn; the
                // extra pixel allows for the soft edge.
                if (cx + radius >= -1.0F && cx - radius <= w + 1.0F && cy + radius >= -1.0F &&
                    cy - radius <= h + 1.0F) {
                    FillCircle(cx, cy, radius, color);
                }
            }
        }
    }
}

SurfacePtr SpritePainter::ToSurface() const {
    SurfacePtr surface = MakeRgbaSurface(width_, height_);
    // A failed allocation is passed on as null, so callers must check before using the surface.
    if (!surface) {
        return surface;
    }
    SDL_LockSurface(surface.get());
    for (int y = 0; y < height_; ++y) {
        // Rows are found through the pitch, since a surface may pad its rows beyond width * 4
        // bytes.
        auto* row = static_cast<Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < width_; ++x) {
            const Color& c =
                pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
            Uint8* p = row + static_cast<std::ptrdiff_t>(x) * 4;
            // RGBA32 is byte order R, G, B, A on every platform.
            p[0] = ChannelToByte(c.r);
            p[1] = ChannelToByte(c.g);
            p[2] = ChannelToByte(c.b);
            p[3] = ChannelToByte(c.a);
        }
    }
    SDL_UnlockSurface(surface.get());
    return surface;
}

// Unlike Blend, this accepts positions outside the canvas.
Color SpritePainter::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return Color::Clear();
    }
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

} // namespace engine
