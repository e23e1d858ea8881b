/*
 * Paints the map's pictures in code: ground tiles, floor details, obstacles with their shadows,
 * trails and spawn marks. Each MapArt method builds a path from the map's folder and asks the
 * shared registry for it first; on a miss it paints into a local SpritePainter and passes that to
 * Keep, which registers the result under the same path. Shapes are given in local units with y up;
 * a Frame turns them into pixels with y down and works out the size and pivot that put the picture
 * back in place. Generators are seeded by variant or index, so a repaint repeats the picture.
 */
#include "battle/arena/MapArt.h"

#include "engine/render/Sprite.h"
#include "engine/render/SpritePainter.h"
#include "engine/render/SpriteRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using engine::Color;
using engine::SpritePainter;
using engine::Vector2;

constexpr float Ppu = MapArt::PixelsPerUnit;
constexpr float Pi = 3.14159265F;

// The channels are 0 to 255 integers, but alpha is a fraction from 0 to 1.
Color Rgba(int r, int g, int b, float a = 1.0F) {
    Color c = Color::Rgb(r, g, b);
    c.a = a;
    return c;
}

Color Shade(Color c, float k) {
    return {std::clamp(c.r * k, 0.0F, 1.0F), std::clamp(c.g * k, 0.0F, 1.0F), std::clamp(c.b * k, 0.0F, 1.0F), c.a};
}

// Local shape units to the pixels of a painter that covers [min, max] with `pad` pixels around.
struct Frame {
    Vector2 min;
    Vector2 max;
    float pad;

    // Rounds up to whole pixels so that the far edge is not cut off. A frame from -0.8 to 0.8
    // without padding gives 1.6 * 40 = 64.
    int Width() const { return static_cast<int>(std::ceil((max.x - min.x) * Ppu + 2.0F * pad)); }
    int Height() const { return static_cast<int>(std::ceil((max.y - min.y) * Ppu + 2.0F * pad)); }
    // Flips y, because pixel rows count down from the top: in a frame from -0.8 to 0.8 without
    // padding, the top right corner (0.8, 0.8) lands on pixel (64, 0).
    Vector2 ToPixels(Vector2 p) const { return {pad + (p.x - min.x) * Ppu, pad + (max.y - p.y) * Ppu}; }
    // The size comes from the rounded pixel counts, so the rounding excess has to go somewhere:
    // ToPixels anchors the left and top edges, which leaves it on the right and at the bottom. The
    // origin found here is the picture's lower left corner in local units, and the pivot is where
    // local (0, 0) lies as a fraction from there. For x from -1 to 2 and a pad of 3, the width is
    // 126 pixels or 3.15 units, the origin -1.075 and the pivot about 0.34.
    MapSprite Place(const engine::Sprite* sprite) const {
        Vector2 size{static_cast<float>(Width()) / Ppu, static_cast<float>(Height()) / Ppu};
        Vector2 origin{min.x - pad / Ppu, min.y - (static_cast<float>(Height()) / Ppu - (max.y - min.y) - pad / Ppu)};
        return {sprite, size, {-origin.x / size.x, -origin.y / size.y}};
    }
};

// Turns a circle into a 48-sided polygon, counter-clockwise around the local origin, so that the
// polygon helpers serve both shapes. Polygon points pass through unchanged, in whichever winding
// the layout has.
std::vector<Vector2> Outline(const MapObstacle& o) {
    if (o.shape == MapObstacle::Shape::Polygon) {
        return o.points;
    }
    std::vector<Vector2> circle;
    for (int i = 0; i < 48; ++i) {
        float a = 2.0F * Pi * static_cast<float>(i) / 48.0F;
        circle.emplace_back(o.radius * std::cos(a), o.radius * std::sin(a));
    }
    return circle;
}

// Shoelace sum: positive for counter-clockwise points with y up, negative for clockwise ones. The
// square (0,0), (1,0), (1,1), (0,1) gives (0 + 1 + 1 + 0) / 2 = 1.
float SignedArea(const std::vector<Vector2>& poly) {
    float area = 0.0F;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Vector2& a = poly[i];
        const Vector2& b = poly[(i + 1) % poly.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area * 0.5F;
}

// Moves every edge `d` units inward (mitred, the mitre capped).
std::vector<Vector2> Inset(const std::vector<Vector2>& poly, float d) {
    // The sign makes the edge normals below point inward for either winding.
    float side = SignedArea(poly) > 0.0F ? 1.0F : -1.0F;
    std::vector<Vector2> out;
    std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        Vector2 prev = poly[(i + n - 1) % n];
        Vector2 at = poly[i];
        Vector2 next = poly[(i + 1) % n];
        Vector2 e1 = (at - prev).Normalized();
        Vector2 e2 = (next - at).Normalized();
        Vector2 n1{-e1.y * side, e1.x * side};
        Vector2 n2{-e2.y * side, e2.x * side};
        Vector2 bisector = (n1 + n2).Normalized();
        // Dividing by this cosine moves both neighbouring edges by exactly d: at a square corner
        // it is 0.71, so the corner itself moves 1.41 * d. The floor of 0.35 stops a sharp corner
        // from shooting further than about 2.86 * d. A negative d grows the outline instead, which
        // Shadow uses.
        float cosHalf = std::max(Vector2::Dot(bisector, n1), 0.35F);
        out.push_back(at + bisector * (d / cosHalf));
    }
    return out;
}

// Even-odd test: counts the edges crossed by a ray from p toward +x, an odd count meaning inside,
// so the winding does not matter.
bool Inside(const std::vector<Vector2>& poly, Vector2 p) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vector2& a = poly[i];
        const Vector2& b = poly[j];
        // The first condition lets through only edges whose ends lie on different sides of p.y, so
        // the division by b.y - a.y cannot be by zero, and a vertex level with p is not counted
        // twice.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            in = !in;
        }
    }
    return in;
}

void Fill(SpritePainter& painter, const Frame& frame, const std::vector<Vector2>& poly, Color color) {
    std::vector<Vector2> pixels;
    pixels.reserve(poly.size());
    for (Vector2 p : poly) {
        pixels.push_back(frame.ToPixels(p));
    }
    painter.FillPolygon(pixels.data(), static_cast<int>(pixels.size()), color);
}

// Needs at least one point, as the bounds start from the first. The pad is in pixels, unlike the
// bounds.
Frame FrameOf(const std::vector<Vector2>& poly, float pad) {
    Vector2 lo = poly[0];
    Vector2 hi = poly[0];
    for (Vector2 p : poly) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo, hi, pad};
}

// The mean of the corner points, not of the area, so closely spaced corners pull it to their side.
// The outline must not be empty.
Vector2 Centroid(const std::vector<Vector2>& poly) {
    Vector2 c;
    for (Vector2 p : poly) {
        c += p;
    }
    return c / static_cast<float>(poly.size());
}

// Dots scattered inside the outline (texture that stays within the shape).
void Grain(SpritePainter& painter, const Frame& frame, const std::vector<Vector2>& inner, std::mt19937& rng, int count,
           Color color, float minR, float maxR) {
    std::uniform_real_distribution<float> ux(frame.min.x, frame.max.x);
    std::uniform_real_distribution<float> uy(frame.min.y, frame.max.y);
    std::uniform_real_distribution<float> ur(minR, maxR);
    // The count is of tries, not dots: points are drawn over the whole bounding box and those
    // outside the polygon are dropped. The test covers a dot's centre only, so the polygon passed
    // in should be inset by at least the largest radius, which is in pixels.
    for (int i = 0; i < count; ++i) {
        Vector2 p{ux(rng), uy(rng)};
        if (Inside(inner, p)) {
            Vector2 px = frame.ToPixels(p);
            painter.FillCircle(px.x, px.y, ur(rng), color);
        }
    }
}

void Line(SpritePainter& painter, const Frame& frame, Vector2 a, Vector2 b, float thickness, Color color) {
    Vector2 pa = frame.ToPixels(a);
    Vector2 pb = frame.ToPixels(b);
    painter.StrokeLine(pa.x, pa.y, pb.x, pb.y, thickness, color);
}

// The long axis of an outline: its two farthest points.
std::pair<Vector2, Vector2> Axis(const std::vector<Vector2>& poly) {
    // Compares every pair, so the outline must have a point but may have any winding. Only a
    // strictly longer pair replaces the best, so the first of the two ends is the one that comes
    // earlier in the outline.
    std::pair<Vector2, Vector2> best{poly[0], poly[0]};
    float bestLength = -1.0F;
    for (Vector2 a : poly) {
        for (Vector2 b : poly) {
            float l = (a - b).SqrMagnitude();
            if (l > bestLength) {
                bestLength = l;
                best = {a, b};
            }
        }
    }
    return best;
}

// Paints from the back forward: a dark silhouette, then smaller and lighter faces, then grain and
// cracks. Each fill leaves a strip of the one below showing, so the order cannot change.
void PaintRock(SpritePainter& painter, const Frame& frame, const std::vector<Vector2>& outline, std::mt19937& rng) {
    Color base = Rgba(128, 122, 112);
    Fill(painter, frame, outline, Rgba(44, 40, 38));
    // An inset of 0.09 units leaves a dark rim of 3.6 pixels. That is also wider than the largest
    // grain of 2.2 pixels, so dots centred on the body's edge stay within the silhouette.
    std::vector<Vector2> body = Inset(outline, 0.09F);
    Fill(painter, frame, body, Shade(base, 0.78F));
    // Lit from the upper left: a lighter face shifted that way, then a bright rim.
    std::vector<Vector2> lit = Inset(outline, 0.35F);
    for (Vector2& p : lit) {
        p += Vector2(-0.12F, 0.14F);
    }
    Fill(painter, frame, lit, base);
    std::vector<Vector2> top = Inset(outline, 0.8F);
    for (Vector2& p : top) {
        p += Vector2(-0.25F, 0.3F);
    }
    // Insetting a narrow rock by 0.8 can push its long sides past each other, which mirrors the
    // shape and flips the sign of its area. A 4 by 1 box would become 2.4 by -0.6, so it gets no
    // top highlight.
    if (SignedArea(top) * SignedArea(outline) > 0.0F) {
        Fill(painter, frame, top, Rgba(158, 152, 140, 0.85F));
    }
    Grain(painter, frame, body, rng, 140, Rgba(70, 64, 60, 0.45F), 0.8F, 2.2F);
    Grain(painter, frame, lit, rng, 60, Rgba(196, 190, 176, 0.35F), 0.7F, 1.6F);
    // Cracks.
    Vector2 c = Centroid(outline);
    std::uniform_real_distribution<float> angle(0.0F, 2.0F * Pi);
    for (int i = 0; i < 2; ++i) {
        float a = angle(rng);
        Vector2 dir{std::cos(a), std::sin(a)};
        // Each crack is two strokes with a kink: it starts 0.1 units from the centre, bends 0.2
        // units sideways at half a unit, and runs on thinner to 1.1 units.
        Vector2 mid = c + dir * 0.5F + Vector2(-dir.y, dir.x) * 0.2F;
        Line(painter, frame, c + dir * 0.1F, mid, 1.6F, Rgba(58, 52, 48, 0.8F));
        Line(painter, frame, mid, c + dir * 1.1F, 1.2F, Rgba(58, 52, 48, 0.7F));
    }
}

// Works in pixels around the local origin, so here a smaller y is higher up and the negative
// offsets move the light to the upper left.
void PaintMushroom(SpritePainter& painter, const Frame& frame, float radius, std::mt19937& rng) {
    Vector2 c = frame.ToPixels({0.0F, 0.0F});
    float r = radius * Ppu;
    painter.FillCircle(c.x, c.y, r, Rgba(56, 20, 16));
    painter.FillCircle(c.x, c.y, r - 3.5F, Rgba(150, 46, 34));
    painter.FillCircle(c.x - r * 0.12F, c.y - r * 0.14F, r * 0.82F, Rgba(188, 62, 44));
    painter.RadialGlow(c.x - r * 0.3F, c.y - r * 0.35F, r * 0.7F, Rgba(255, 150, 110, 0.45F));
    // Pale spots, smaller toward the rim.
    std::uniform_real_distribution<float> unit(0.0F, 1.0F);
    for (int i = 0; i < 11; ++i) {
        float a = 2.0F * Pi * unit(rng);
        // The square root spreads the spots evenly over the cap's area; a plain random distance
        // would crowd them at the centre.
        float d = std::sqrt(unit(rng)) * 0.72F;
        // For a radius of 40 pixels a spot is 6.8 pixels at the centre and 3.9 at the outermost
        // distance of 0.72, before the random factor of 0.7 to 1.3. Even the largest outer spot
        // ends at about 0.85 of the radius, inside the cap.
        float s = (0.17F - d * 0.1F) * r * (0.7F + 0.6F * unit(rng));
        float x = c.x + std::cos(a) * d * r;
        float y = c.y + std::sin(a) * d * r;
        // The darker copy goes first, shifted down and right, so that it shows as the spot's
        // shadow.
        painter.FillCircle(x + 1.5F, y + 1.5F, s, Rgba(90, 24, 18, 0.5F));
        painter.FillCircle(x, y, s, Rgba(246, 230, 204));
    }
    painter.StrokeCircle(c.x, c.y, r - 3.5F, 2.0F, Rgba(220, 110, 80, 0.35F));
}

void PaintTwig(SpritePainter& painter, const Frame& frame, const std::vector<Vector2>& outline, std::mt19937& rng) {
    Fill(painter, frame, outline, Rgba(46, 30, 18));
    std::vector<Vector2> body = Inset(outline, 0.07F);
    Fill(painter, frame, body, Rgba(110, 76, 44));
    // The twig may lie at any angle in its outline, so the details are placed by its own axis: a
    // fraction of the way from a to b, plus an offset across in units.
    auto [a, b] = Axis(outline);
    Vector2 along = (b - a).Normalized();
    Vector2 across{-along.y, along.x};
    // Bark streaks along the twig and a lit edge.
    std::uniform_real_distribution<float> off(-0.22F, 0.22F);
    for (int i = 0; i < 7; ++i) {
        float o = off(rng);
        // Between 0.08 and about 0.15. The same fraction is cut from both ends, which gives the
        // streaks different lengths but keeps them off the tips.
        float t0 = 0.08F + 0.3F * std::abs(off(rng));
        Line(painter, frame, a + (b - a) * t0 + across * o, b - (b - a) * t0 + across * o, 1.3F,
             Rgba(74, 50, 28, 0.7F));
    }
    Line(painter, frame, a + along * 0.3F + across * 0.16F, b - along * 0.3F + across * 0.16F, 2.4F,
         Rgba(156, 116, 72, 0.8F));
    // Knots.
    for (float t : {0.3F, 0.64F}) {
        // The knots sit at 30% and 64% of the length, each a dark ellipse with a lighter one moved
        // a pixel up and left.
        Vector2 k = frame.ToPixels(a + (b - a) * t);
        painter.FillEllipse(k.x, k.y, 4.5F, 3.5F, Rgba(60, 38, 20));
        painter.FillEllipse(k.x - 1.0F, k.y - 1.0F, 2.2F, 1.6F, Rgba(130, 92, 54));
    }
}

// Takes no generator: the picture follows from the outline alone.
void PaintLeaf(SpritePainter& painter, const Frame& frame, const std::vector<Vector2>& outline) {
    Fill(painter, frame, outline, Rgba(38, 56, 18));
    std::vector<Vector2> body = Inset(outline, 0.08F);
    Fill(painter, frame, body, Rgba(104, 132, 40));
    std::vector<Vector2> lit = Inset(outline, 0.3F);
    for (Vector2& p : lit) {
        p += Vector2(-0.06F, 0.08F);
    }
    Fill(painter, frame, lit, Rgba(128, 158, 52, 0.8F));
    auto [a, b] = Axis(outline);
    // Left at full length, so that multiplying it by t gives a fraction of the leaf, while across
    // is a unit vector and is scaled in world units.
    Vector2 along = b - a;
    Vector2 across = Vector2(-along.y, along.x).Normalized();
    Line(painter, frame, a + along * 0.04F, b - along * 0.06F, 3.0F, Rgba(196, 210, 120, 0.9F));
    for (int i = 1; i <= 5; ++i) {
        // The veins start at 0.19 to 0.81 of the midrib. The sine makes them longest in the
        // middle, about 1.1 units at the third pair against 0.67 at the first, following a leaf's
        // outline.
        float t = static_cast<float>(i) / 6.5F + 0.04F;
        Vector2 root = a + along * t;
        float reach = 1.0F * std::sin(Pi * t) + 0.1F;
        for (float s : {1.0F, -1.0F}) {
            Line(painter, frame, root, root + along * 0.08F + across * (s * reach), 1.6F, Rgba(170, 190, 96, 0.65F));
        }
    }
    // A bite and a dry spot make it read as a fallen leaf.
    Vector2 spot = frame.ToPixels(a + along * 0.7F + across * 0.35F);
    painter.FillEllipse(spot.x, spot.y, 7.0F, 5.0F, Rgba(150, 120, 44, 0.55F));
}

// Returns the registry's own sprite, so the pointer does not depend on the caller's local painter.
// The path must be the one the caller looked up, or the picture would be painted again on every
// call.
const engine::Sprite* Keep(const std::string& path, const SpritePainter& painter) {
    return engine::SpriteRegistry::Shared().Register(path, painter.ToSurface());
}

} // namespace

const engine::Sprite* MapArt::Ground() {
    std::string path = folder_ + "ground";
    if (const engine::Sprite* done = engine::SpriteRegistry::Shared().Find(path)) {
        return done;
    }
    // 8 units at 40 pixels each make a tile of 320 pixels.
    int size = static_cast<int>(GroundTileUnits * Ppu);
    SpritePainter painter(size, size);
    painter.FillNoise(Rgba(58, 68, 38), Rgba(86, 96, 50), 64.0F, 101U);
    painter.Speckle(Rgba(46, 54, 30, 0.18F), 40, 8.0F, 22.0F, 102U);
    painter.Speckle(Rgba(112, 118, 70, 0.35F), 160, 1.0F, 3.0F, 103U);
    painter.Speckle(Rgba(38, 42, 24, 0.5F), 260, 0.8F, 1.8F, 104U);
    painter.Speckle(Rgba(140, 130, 96, 0.4F), 40, 1.2F, 2.4F, 105U);
    return Keep(path, painter);
}

const engine::Sprite* MapArt::Rough() {
    std::string path = folder_ + "rough";
    if (const engine::Sprite* done = engine::SpriteRegistry::Shared().Find(path)) {
        return done;
    }
    // Has to cover the same units as the tile from Ground, because the builder repeats both with
    // the same tile size.
    int size = static_cast<int>(GroundTileUnits * Ppu);
    SpritePainter painter(size, size);
    painter.FillNoise(Rgba(30, 32, 24), Rgba(54, 52, 38), 28.0F, 201U);
    painter.Speckle(Rgba(18, 18, 14, 0.6F), 140, 3.0F, 9.0F, 202U);
    painter.Speckle(Rgba(92, 86, 70, 0.65F), 220, 1.5F, 4.0F, 203U);
    painter.Speckle(Rgba(120, 112, 92, 0.5F), 90, 2.0F, 5.0F, 204U);
    painter.Speckle(Rgba(20, 20, 16, 0.7F), 300, 0.8F, 2.0F, 205U);
    return Keep(path, painter);
}

// The remainder by 4 picks the kind, so the eight variants give two of each. The seed differs
// between those two, except for the petals, which use no random numbers: variants 2 and 6 look the
// same.
MapSprite MapArt::Decal(int variant) {
    std::string path = folder_ + "decal_" + std::to_string(variant);
    // Must agree with the frame below, whose 1.6 units come to 64 pixels: Place works out the size
    // and pivot from the frame, not from the painter.
    constexpr int Size = 64;
    Frame frame{{-0.8F, -0.8F}, {0.8F, 0.8F}, 0.0F};
    if (const engine::Sprite* done = engine::SpriteRegistry::Shared().Find(path)) {
        return frame.Place(done);
    }
    SpritePainter painter(Size, Size);
    std::mt19937 rng(static_cast<std::uint32_t>(300 + variant));
    std::uniform_real_distribution<float> unit(0.0F, 1.0F);
    float c = Size * 0.5F;
    switch (variant % 4) {
    case 0: // pebbles
        for (int i = 0; i < 3; ++i) {
            // Up to 15 pixels off centre. With the largest stone, 7 * 1.2 = 8.4 pixels wide to
            // each side, and its shadow's 1.5, that reaches 24.9 of the 32 pixels available.
            float x = c + (unit(rng) - 0.5F) * 30.0F;
            float y = c + (unit(rng) - 0.5F) * 30.0F;
            float r = 3.0F + unit(rng) * 4.0F;
            painter.FillEllipse(x + 1.5F, y + 1.5F, r * 1.2F, r, Rgba(20, 22, 14, 0.45F));
            painter.FillEllipse(x, y, r * 1.2F, r, Rgba(142, 136, 124));
            painter.FillEllipse(x - r * 0.3F, y - r * 0.3F, r * 0.5F, r * 0.4F, Rgba(196, 190, 178, 0.8F));
        }
        break;
    case 1: // grass tuft
        for (int i = 0; i < 9; ++i) {
            // Minus a quarter turn is straight up, as pixel y grows downward. The blades fan out
            // by up to 1.1 radians to each side from one root.
            float a = -Pi * 0.5F + (unit(rng) - 0.5F) * 2.2F;
            float l = 12.0F + unit(rng) * 14.0F;
            painter.StrokeLine(c, c + 6.0F, c + std::cos(a) * l, c + 6.0F + std::sin(a) * l, 2.0F,
                               i % 2 == 0 ? Rgba(108, 146, 54, 0.9F) : Rgba(140, 172, 70, 0.85F));
        }
        break;
    case 2: // petals
        for (int i = 0; i < 5; ++i) {
            float a = 2.0F * Pi * static_cast<float>(i) / 5.0F;
            painter.FillEllipse(c + std::cos(a) * 6.0F, c + std::sin(a) * 6.0F, 5.0F, 4.0F, Rgba(232, 214, 150, 0.9F));
        }
        painter.FillCircle(c, c, 3.5F, Rgba(214, 150, 60));
        break;
    default: // dark dirt patch
        painter.RadialGlow(c, c, 30.0F, Rgba(34, 34, 20, 0.55F));
        painter.Speckle(Rgba(30, 28, 18, 0.5F), 20, 1.0F, 2.5F, static_cast<std::uint32_t>(400 + variant));
        break;
    }
    return frame.Place(Keep(path, painter));
}

MapSprite MapArt::Obstacle(const MapObstacle& obstacle, int index) {
    std::string path = folder_ + "obstacle_" + std::to_string(index);
    std::vector<Vector2> outline = Outline(obstacle);
    // The outline and frame are worked out even when the sprite is already registered, because the
    // registry returns only the picture and the size and pivot are needed each time.
    Frame frame = FrameOf(outline, 3.0F);
    if (const engine::Sprite* done = engine::SpriteRegistry::Shared().Find(path)) {
        return frame.Place(done);
    }
    SpritePainter painter(frame.Width(), frame.Height());
    std::mt19937 rng(static_cast<std::uint32_t>(500 + index));
    // The mushroom is painted from the radius alone, around the local origin, so this kind expects
    // a circle. A kind that is not named here is painted as a rock.
    if (obstacle.kind == "mushroom") {
        PaintMushroom(painter, frame, obstacle.radius, rng);
    } else if (obstacle.kind == "twig") {
        PaintTwig(painter, frame, outline, rng);
    } else if (obstacle.kind == "leaf") {
        PaintLeaf(painter, frame, outline);
    } else {
        PaintRock(painter, frame, outline, rng);
    }
    return frame.Place(Keep(path, painter));
}

MapSprite MapArt::Shadow(const MapObstacle& obstacle, int index) {
    std::string path = folder_ + "shadow_" + std::to_string(index);
    std::vector<Vector2> outline = Outline(obstacle);
    constexpr float Blur = 14.0F;
    // The pad must exceed the blur, since the outermost layer grows 14 pixels past the outline.
    Frame frame = FrameOf(outline, Blur + 2.0F);
    if (const engine::Sprite* done = engine::SpriteRegistry::Shared().Find(path)) {
        return frame.Place(done);
    }
    SpritePainter painter(frame.Width(), frame.Height());
    // A soft edge from a few growing outlines of falling strength, then the solid core.
    for (int i = 4; i >= 1; --i) {
        // Steps of 14, 10.5, 7 and 3.5 pixels, divided by Ppu because Inset works in units. The
        // faint layers overlap more and more toward the outline, which makes the edge soft.
        std::vector<Vector2> grown = Inset(outline, -static_cast<float>(i) * Blur / 4.0F / Ppu);
        Fill(painter, frame, grown, Rgba(8, 10, 4, 0.09F));
    }
    Fill(painter, frame, outline, Rgba(8, 10, 4, 0.3F));
    return frame.Place(Keep(path, painter));
}

MapSprite MapArt::Trail(Vector2 size, int index) {
    std::string path = folder_ + "trail_" + std::to_string(index);
    constexpr float Glow = 0.5F;
    // Half a unit is added on each side for the halo, so the picture is larger than the given size
    // but still centred on the local origin. A 6 by 2 trail gives 280 by 120 pixels.
    Frame frame{{-size.x * 0.5F - Glow, -size.y * 0.5F - Glow}, {size.x * 0.5F + Glow, size.y * 0.5F + Glow}, 0.0F};
    if (const engine::Sprite* done = engine::SpriteRegistry::Shared().Find(path)) {
        return frame.Place(done);
    }
    SpritePainter painter(frame.Width(), frame.Height());
    float w = static_cast<float>(frame.Width());
    float h = static_cast<float>(frame.Height());
    float g = Glow * Ppu;
    // Halo, band, bright core.
    for (int i = 0; i < 5; ++i) {
        // Insets of 0, 4, 8, 12 and 16 pixels, so the overlapping layers brighten toward the band,
        // which starts at 20.
        float inset = g * static_cast<float>(i) / 5.0F;
        painter.FillRoundedRect(inset, inset, w - 2.0F * inset, h - 2.0F * inset, (h - 2.0F * inset) * 0.5F,
                                Rgba(60, 210, 255, 0.05F));
    }
    painter.FillRoundedRect(g, g, w - 2.0F * g, h - 2.0F * g, (h - 2.0F * g) * 0.5F, Rgba(40, 150, 200, 0.32F));
    painter.FillRoundedRect(g + 6.0F, h * 0.5F - 5.0F, w - 2.0F * g - 12.0F, 10.0F, 5.0F, Rgba(150, 240, 255, 0.22F));
    painter.StrokeLine(g + h * 0.25F, g + 3.0F, w - g - h * 0.25F, g + 3.0F, 2.0F, Rgba(150, 240, 255, 0.55F));
    painter.StrokeLine(g + h * 0.25F, h - g - 3.0F, w - g - h * 0.25F, h - g - 3.0F, 2.0F, Rgba(150, 240, 255, 0.55F));
    // Chevrons along the run, brighter toward the exit.
    float band = h - 2.0F * g;
    float step = band * 0.9F;
    // For the 6 by 2 trail the band is 80 pixels high and the step 72, so (280 - 40 - 80) / 72
    // gives 2 chevrons. A trail too short for one step still gets one.
    int count = std::max(1, static_cast<int>((w - 2.0F * g - band) / step));
    // Shares the leftover length between both ends: 20 + 40 + (160 - 72) / 2 = 104, so the tips at
    // 104 and 176 lie evenly around the middle, 140.
    float start = g + band * 0.5F + (w - 2.0F * g - band - static_cast<float>(count - 1) * step) * 0.5F;
    for (int i = 0; i < count; ++i) {
        float x = start + static_cast<float>(i) * step;
        // Rises from 0.45 at the first chevron to 0.95 at the last. The inner max avoids a
        // division by zero when there is only one, which then stays at 0.45.
        float alpha = 0.45F + 0.5F * static_cast<float>(i) / static_cast<float>(std::max(1, count - 1));
        float arm = band * 0.28F;
        float cy = h * 0.5F;
        for (auto [thickness, color] :
             {std::pair{11.0F, Rgba(80, 220, 255, alpha * 0.35F)}, std::pair{5.0F, Rgba(220, 252, 255, alpha)}}) {
            // Both arms start behind the tip and meet at x, so the chevron points toward +x. The
            // wide dim pass comes first and glows around the narrow one.
            painter.StrokeLine(x - arm, cy - arm, x, cy, thickness, color);
            painter.StrokeLine(x - arm, cy + arm, x, cy, thickness, color);
        }
    }
    return frame.Place(Keep(path, painter));
}

MapSprite MapArt::SpawnMark() {
    std::string path = folder_ + "spawn";
    Frame frame{{-1.3F, -1.3F}, {1.3F, 1.3F}, 0.0F};
    if (const engine::Sprite* done = engine::SpriteRegistry::Shared().Find(path)) {
        return frame.Place(done);
    }
    SpritePainter painter(frame.Width(), frame.Height());
    float c = static_cast<float>(frame.Width()) * 0.5F;
    float r = 1.1F * Ppu;
    painter.RadialGlow(c, c, r, Rgba(230, 220, 170, 0.12F));
    painter.StrokeCircle(c, c, r, 2.0F, Rgba(236, 226, 180, 0.35F));
    painter.StrokeCircle(c, c, r * 0.55F, 1.5F, Rgba(236, 226, 180, 0.2F));
    for (int i = 0; i < 4; ++i) {
        float a = Pi * 0.25F + Pi * 0.5F * static_cast<float>(i);
        // Four ticks on the diagonals cross the ring, from 36 to 50 pixels out around its radius
        // of 44; the picture's half width is 52.
        painter.StrokeLine(c + std::cos(a) * (r - 8.0F), c + std::sin(a) * (r - 8.0F), c + std::cos(a) * (r + 6.0F),
                           c + std::sin(a) * (r + 6.0F), 2.5F, Rgba(236, 226, 180, 0.4F));
    }
    return frame.Place(Keep(path, painter));
}
