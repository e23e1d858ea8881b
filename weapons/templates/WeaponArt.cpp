/*
 * Draws the weapon sprites in code and registers them under the sprite folder, where Find gets
 * them by name. The drawing functions work on a Canvas, which converts centred world units to the
 * painter's pixels, and finish by passing it to Put. Later shapes cover earlier ones, so the order
 * of the calls is the order of the layers. Paint runs the whole set and skips it while the sprites
 * are still registered.
 */
#include "weapons/templates/WeaponArt.h"

#include "engine/render/SpritePainter.h"
#include "engine/render/SpriteRegistry.h"

#include <cmath>
#include <vector>

namespace {

using engine::Color;
using engine::Vector2;

// Replaces the colour's own alpha; it does not multiply it.
Color Alpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

// A painter over width x height world units, y up, origin at the centre.
struct Canvas {
    engine::SpritePainter painter;
    float w;
    float h;

    // The pixel size is rounded up so that a fractional edge is not cut off, while w and h keep
    // the exact size for centring.
    Canvas(float width, float height)
        : painter(static_cast<int>(std::ceil(width * WeaponArt::PixelsPerUnit)),
                  static_cast<int>(std::ceil(height * WeaponArt::PixelsPerUnit))),
          w(width),
          h(height) {}

    static float L(float v) { return v * WeaponArt::PixelsPerUnit; }
    float X(float x) const { return (x + w * 0.5F) * WeaponArt::PixelsPerUnit; }
    // The sign of y is turned because pixel rows count downward: y = h / 2 lands on row 0 and y =
    // -h / 2 on the bottom edge.
    float Y(float y) const { return (h * 0.5F - y) * WeaponArt::PixelsPerUnit; }

    void Circle(float x, float y, float r, Color c) { painter.FillCircle(X(x), Y(y), L(r), c); }
    void Ellipse(float x, float y, float rx, float ry, Color c) { painter.FillEllipse(X(x), Y(y), L(rx), L(ry), c); }
    void Glow(float x, float y, float r, Color c) { painter.RadialGlow(X(x), Y(y), L(r), c); }
    void Line(float x0, float y0, float x1, float y1, float t, Color c) {
        painter.StrokeLine(X(x0), Y(y0), X(x1), Y(y1), L(t), c);
    }
    // Takes the centre and half sizes, but the painter wants a corner and full sizes; with y
    // pointing up, the top edge is y + halfH.
    void Box(float x, float y, float halfW, float halfH, float radius, Color c) {
        painter.FillRoundedRect(X(x - halfW), Y(y + halfH), L(2.0F * halfW), L(2.0F * halfH), L(radius), c);
    }
    // The points are taken by value, so they can be converted in place without changing the
    // caller's list.
    void Polygon(std::vector<Vector2> points, Color c) {
        for (Vector2& p : points) {
            p = {X(p.x), Y(p.y)};
        }
        painter.FillPolygon(points.data(), static_cast<int>(points.size()), c);
    }
};

void Put(const std::string& name, const Canvas& canvas) {
    engine::SpriteRegistry::Shared().Register(std::string(WeaponArt::SpriteFolder) + name, canvas.painter.ToSurface());
}

// A streak of light: a soft halo along the whole length, a hot core toward the head.
void Tracer(const char* name, float width, float length, Color halo, Color core) {
    Canvas c(width, length);
    // Leaves half a width free at both ends for the round glow at the head. At 0.16 by 0.7 the
    // head lies at 0.35 - 0.08 = 0.27, and a glow of radius 0.08 just reaches the edge at 0.35.
    const float half = length * 0.5F - width * 0.5F;
    // Six strokes share the head but start ever closer to it, from -half up to 0. They widen from
    // 0.35 to 0.95 of the width and their alpha rises from 0.12 to 0.22, so the overlap is thin
    // and faint at the tail and dense at the head.
    for (int i = 0; i < 6; ++i) {
        const float k = static_cast<float>(i) / 5.0F;
        c.Line(0.0F, -half + k * half, 0.0F, half, width * (0.35F + 0.6F * k), Alpha(halo, 0.12F + 0.1F * k));
    }
    c.Line(0.0F, -half * 0.3F, 0.0F, half, width * 0.32F, Alpha(core, 0.85F));
    c.Glow(0.0F, half, width * 0.5F, Alpha(Color::White(), 0.95F));
    Put(name, c);
}

// A rocket pointing up: body, red nose, fins and a glowing nozzle.
void Rocket(const char* name, float width, float length, Color body, Color nose) {
    Canvas c(width, length);
    const Color outline = Color::Rgb(20, 20, 24);
    const float bodyHalf = width * 0.2F;
    const float top = length * 0.5F;
    const float tail = -length * 0.5F + width * 0.28F;
    // The flame comes first, so that the fins and the body cover its upper part.
    c.Circle(0.0F, tail - width * 0.05F, width * 0.24F, Alpha(Color::Rgb(255, 170, 60), 0.9F));
    c.Glow(0.0F, tail - width * 0.05F, width * 0.3F, Alpha(Color::Rgb(255, 240, 180), 0.9F));
    // The side's sign mirrors one fin to the other. A smaller coloured triangle over the dark one
    // leaves an outline.
    for (float side : {-1.0F, 1.0F}) {
        c.Polygon({{side * bodyHalf, tail + width * 0.35F},
                   {side * width * 0.48F, tail - width * 0.02F},
                   {side * bodyHalf, tail + width * 0.02F}},
                  outline);
        c.Polygon({{side * bodyHalf * 0.9F, tail + width * 0.3F},
                   {side * width * 0.42F, tail + width * 0.02F},
                   {side * bodyHalf * 0.9F, tail + width * 0.05F}},
                  nose);
    }
    // The nose takes the upper half width. For 0.34 by 0.8 the tip is at 0.4, the body ends at
    // 0.23 and the tail lies at about -0.305.
    const float bodyTop = top - width * 0.5F;
    // The dark box is 0.012 larger on each side, which leaves a rim around the body drawn over it.
    c.Box(0.0F, (tail + bodyTop) * 0.5F, bodyHalf + 0.012F, (bodyTop - tail) * 0.5F + 0.012F, bodyHalf, outline);
    c.Box(0.0F, (tail + bodyTop) * 0.5F, bodyHalf, (bodyTop - tail) * 0.5F, bodyHalf * 0.8F, body);
    c.Line(-bodyHalf * 0.4F, tail + 0.03F, -bodyHalf * 0.4F, bodyTop, bodyHalf * 0.4F, Alpha(Color::White(), 0.35F));
    c.Polygon({{-bodyHalf - 0.01F, bodyTop}, {0.0F, top - 0.005F}, {bodyHalf + 0.01F, bodyTop}}, outline);
    c.Polygon({{-bodyHalf + 0.005F, bodyTop}, {0.0F, top - 0.025F}, {bodyHalf - 0.005F, bodyTop}}, nose);
    Put(name, c);
}

void AcidBlob() {
    Canvas c(0.5F, 0.5F);
    c.Glow(0.0F, 0.0F, 0.25F, Alpha(Color::Rgb(150, 255, 60), 0.75F));
    // The dark circle is larger and sits lower than the green one, so its rim is 0.005 thick at
    // the top and 0.025 at the bottom.
    c.Circle(0.0F, -0.01F, 0.14F, Color::Rgb(40, 96, 12));
    c.Circle(0.0F, 0.0F, 0.125F, Color::Rgb(110, 210, 34));
    c.Circle(0.03F, -0.035F, 0.07F, Color::Rgb(80, 170, 20));
    c.Circle(-0.04F, 0.045F, 0.035F, Alpha(Color::White(), 0.75F));
    c.Circle(0.05F, 0.05F, 0.015F, Alpha(Color::White(), 0.5F));
    Put("acid_blob", c);
}

// The tough body's shield: a pale bubble with a bright rim and six plates around it.
void Shield() {
    Canvas c(1.6F, 1.6F);
    c.Glow(0.0F, 0.0F, 0.8F, Alpha(Color::Rgb(120, 200, 255), 0.35F));
    c.Circle(0.0F, 0.0F, 0.66F, Alpha(Color::Rgb(150, 215, 255), 0.16F));
    // Canvas has no helper for rings, so the centre, radius and thickness are converted to pixels
    // here.
    c.painter.StrokeCircle(c.X(0.0F), c.Y(0.0F), Canvas::L(0.66F), Canvas::L(0.05F),
                           Alpha(Color::Rgb(190, 235, 255), 0.9F));
    c.painter.StrokeCircle(c.X(0.0F), c.Y(0.0F), Canvas::L(0.56F), Canvas::L(0.015F), Alpha(Color::White(), 0.45F));
    for (int i = 0; i < 6; ++i) {
        // Steps of a third of pi, 60 degrees, spread the six plates evenly over the rim's radius
        // of 0.66.
        const float a = static_cast<float>(i) * 1.0471976F;
        const float x = 0.66F * std::cos(a);
        const float y = 0.66F * std::sin(a);
        c.Circle(x, y, 0.07F, Alpha(Color::Rgb(230, 248, 255), 0.95F));
        c.Circle(x, y, 0.04F, Color::Rgb(90, 170, 240));
    }
    c.Ellipse(-0.26F, 0.34F, 0.18F, 0.08F, Alpha(Color::White(), 0.35F));
    Put("shield", c);
}

// The self-destruct countdown: a red warning ring with hazard ticks around the bug.
void Countdown() {
    Canvas c(2.0F, 2.0F);
    const Color red = Color::Rgb(255, 60, 40);
    c.Glow(0.0F, 0.0F, 1.0F, Alpha(red, 0.45F));
    c.painter.StrokeCircle(c.X(0.0F), c.Y(0.0F), Canvas::L(0.82F), Canvas::L(0.08F), Alpha(red, 0.95F));
    c.painter.StrokeCircle(c.X(0.0F), c.Y(0.0F), Canvas::L(0.66F), Canvas::L(0.025F),
                           Alpha(Color::Rgb(255, 200, 80), 0.8F));
    for (int i = 0; i < 12; ++i) {
        // Twelve steps of 30 degrees close the circle.
        const float a = static_cast<float>(i) * 0.5235988F;
        const float ca = std::cos(a);
        const float sa = std::sin(a);
        // The ticks run outward from 0.9 to 0.98, between the ring at 0.82 and the canvas edge at
        // 1.
        c.Line(0.9F * ca, 0.9F * sa, 0.98F * ca, 0.98F * sa, 0.06F, Alpha(Color::Rgb(255, 220, 90), 0.95F));
    }
    Put("countdown", c);
}

// The weapon's shot frame at the muzzle: a hot core with a short forward flare.
void MuzzleGlow() {
    Canvas c(0.4F, 0.4F);
    c.Glow(0.0F, 0.0F, 0.2F, Alpha(Color::Rgb(255, 170, 50), 0.9F));
    // The flare points up with its tip at 0.19, just inside the edge at 0.2; the core drawn next
    // hides its base.
    c.Polygon({{-0.05F, 0.0F}, {0.0F, 0.19F}, {0.05F, 0.0F}}, Alpha(Color::Rgb(255, 220, 120), 0.9F));
    c.Circle(0.0F, 0.0F, 0.07F, Alpha(Color::Rgb(255, 240, 190), 0.95F));
    c.Glow(0.0F, 0.0F, 0.06F, Alpha(Color::White(), 1.0F));
    Put("muzzle_glow", c);
}

bool& Painted() {
    static bool painted = false;
    return painted;
}

} // namespace

void WeaponArt::Paint() {
    // The flag alone is not enough, as it would stay set if the registry lost its sprites. The
    // sprite registered last stands for the set: when it is missing, everything is painted again.
    if (Painted() && Find("muzzle_glow") != nullptr) {
        return;
    }
    Tracer("tracer", 0.16F, 0.7F, Color::Rgb(255, 190, 60), Color::Rgb(255, 246, 200));
    Tracer("tracer_sniper", 0.14F, 1.2F, Color::Rgb(110, 200, 255), Color::Rgb(235, 250, 255));
    Rocket("rocket", 0.34F, 0.8F, Color::Rgb(110, 124, 84), Color::Rgb(214, 56, 38));
    Rocket("rocket_salvo", 0.24F, 0.52F, Color::Rgb(150, 150, 156), Color::Rgb(230, 120, 30));
    AcidBlob();
    Shield();
    Countdown();
    MuzzleGlow();
    Painted() = true;
}

// Takes the name without the folder, just as Put does. Paint relies on a null result for a sprite
// that is not registered.
const engine::Sprite* WeaponArt::Find(const std::string& name) {
    return engine::SpriteRegistry::Shared().Find(std::string(SpriteFolder) + name);
}
