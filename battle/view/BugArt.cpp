/*
 * Paints the bugs, weapons, effects and life bar cells in code and registers them as named
 * sprites, then registers templates that assemble those sprites into scene objects. Register
 * paints first and adds the templates after; the builders run later and fetch their art by name,
 * so a painter and its builder must agree on the name. Shapes are given in world units and turned
 * into pixels by Canvas. One table of looks feeds both the painting and the building of a skin,
 * which keeps the proportions of the two in step. Life bars are built directly on a parent object
 * rather than from a template.
 */
#include "battle/view/BugArt.h"

#include "battle/BattleLayers.h"
#include "battle/BattleSortingLayers.h"
#include "battle/view/BodyPartType.h"
#include "battle/view/BugBodySkin.h"
#include "battle/view/BugLegsAnimation.h"
#include "battle/view/BugShadow.h"
#include "battle/view/Crosshair.h"
#include "battle/view/FadingSpriteEffect.h"
#include "battle/view/LifeBar.h"
#include "battle/view/PlayerBodyPart.h"
#include "battle/view/PlayerEffects.h"
#include "core/ResourcesManager.h"
#include "core/tools/KestuPoolObject.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/render/SpritePainter.h"
#include "engine/render/SpriteRegistry.h"
#include "engine/world/LineRenderer.h"
#include "engine/world/SpriteRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using engine::Color;
using engine::SpritePainter;
using engine::Vector2;

constexpr float Ppu = BugArt::PixelsPerUnit;
constexpr float Pi = 3.14159265F;

// Scales the colour channels and leaves the opacity alone. Factors above 1 lighten, and the clamp
// stops a bright channel from leaving the 0 to 1 range.
Color Shade(Color c, float k) {
    return {std::clamp(c.r * k, 0.0F, 1.0F), std::clamp(c.g * k, 0.0F, 1.0F), std::clamp(c.b * k, 0.0F, 1.0F), c.a};
}

// Replaces the opacity; it does not multiply the one the colour already has.
Color Alpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

// How one body looks.
struct Look {
    BodyType type;
    // Prefix of the body's sprite names, such as "Turbo_chest". The painters and BuildSkin both
    // form names from it.
    const char* name;
    float scale;     // overall size
    // Also narrows the shadow's core and the hips where the legs attach, and the head down to a
    // limit.
    float slim;      // width factor of the chest
    // Multiplied by scale when painted: the Terminator's 0.54 at scale 1.5 gives a leg of 0.81
    // units.
    float legLength; // world units of one leg
    Color shell;
    Color belly;
    Color accent;
    // Picks more than the chest marking: jaws, eye colour, eye glow, brow line and knee colour
    // depend on it too.
    enum class Pattern { Plain, Plates, Spots, Stripes, Veins, Blades, Gold } pattern;
};

// The table is static because the skin templates keep references to its rows and use them long
// after Register has returned. The order of the rows matters as well, since it decides each body's
// random seed.
const std::array<Look, 7>& Looks() {
    static const std::array<Look, 7> looks{{
        {BodyType::Training, "Training", 1.0F, 1.0F, 0.42F, Color::Rgb(139, 94, 60), Color::Rgb(186, 138, 92),
         Color::Rgb(96, 62, 38), Look::Pattern::Plain},
        {BodyType::Armored, "Armored", 1.08F, 1.1F, 0.40F, Color::Rgb(120, 132, 146), Color::Rgb(178, 190, 204),
         Color::Rgb(70, 78, 90), Look::Pattern::Plates},
        {BodyType::Infected, "Infected", 1.0F, 1.0F, 0.44F, Color::Rgb(104, 168, 36), Color::Rgb(170, 226, 64),
         Color::Rgb(214, 255, 70), Look::Pattern::Spots},
        {BodyType::Turbo, "Turbo", 0.98F, 0.72F, 0.46F, Color::Rgb(206, 36, 36), Color::Rgb(244, 90, 70),
         Color::Rgb(255, 222, 90), Look::Pattern::Stripes},
        {BodyType::Stalker, "Stalker", 1.0F, 0.86F, 0.72F, Color::Rgb(118, 64, 178), Color::Rgb(170, 120, 230),
         Color::Rgb(220, 180, 255), Look::Pattern::Veins},
        {BodyType::Reaper, "Reaper", 1.08F, 0.95F, 0.48F, Color::Rgb(44, 38, 48), Color::Rgb(78, 68, 84),
         Color::Rgb(200, 20, 40), Look::Pattern::Blades},
        {BodyType::Terminator, "Terminator", 1.5F, 1.12F, 0.54F, Color::Rgb(212, 160, 40), Color::Rgb(255, 214, 96),
         Color::Rgb(120, 80, 14), Look::Pattern::Gold},
    }};
    return looks;
}

// A painter over a local square of `units` world units, y up, origin at the centre.
struct Canvas {
    SpritePainter painter;
    float units;

    // The pixel count is rounded up, so the finished sprite can be slightly wider than `units`.
    // AddSprite therefore takes the size from the sprite and not from the number used here.
    explicit Canvas(float sizeUnits)
        : painter(static_cast<int>(std::ceil(sizeUnits * Ppu)), static_cast<int>(std::ceil(sizeUnits * Ppu))),
          units(sizeUnits) {}

    float X(float x) const { return (x + units * 0.5F) * Ppu; }
    // Flips the axis: pixel rows grow downwards. On a canvas of 0.8 units, y = 0.4 lands on row 0
    // and y = 0 lands 0.4 * Ppu rows down.
    float Y(float y) const { return (units * 0.5F - y) * Ppu; }
    float L(float v) const { return v * Ppu; }

    void Ellipse(float x, float y, float rx, float ry, Color c) { painter.FillEllipse(X(x), Y(y), L(rx), L(ry), c); }
    void Circle(float x, float y, float r, Color c) { painter.FillCircle(X(x), Y(y), L(r), c); }
    void Line(float x0, float y0, float x1, float y1, float t, Color c) {
        painter.StrokeLine(X(x0), Y(y0), X(x1), Y(y1), L(t), c);
    }
    void Glow(float x, float y, float r, Color c) { painter.RadialGlow(X(x), Y(y), L(r), c); }
    void Ring(float x, float y, float r, float t, Color c) { painter.StrokeCircle(X(x), Y(y), L(r), L(t), c); }
    // A rounded box centred on (x, y).
    void Box(float x, float y, float halfW, float halfH, float radius, Color c) {
        // The painter wants the top left corner and full sizes, hence x - halfW, y + halfH and the
        // doubled halves.
        painter.FillRoundedRect(X(x - halfW), Y(y + halfH), L(2.0F * halfW), L(2.0F * halfH), L(radius), c);
    }
    // The points are taken by value because they are converted to pixels in place.
    void Polygon(std::vector<Vector2> points, Color c) {
        for (Vector2& p : points) {
            p = {X(p.x), Y(p.y)};
        }
        painter.FillPolygon(points.data(), static_cast<int>(points.size()), c);
    }
};

// Adds the same folder prefix that Find uses, so callers on both sides handle only the short name.
const engine::Sprite* Put(const std::string& name, const Canvas& canvas) {
    return engine::SpriteRegistry::Shared().Register(std::string(BugArt::SpriteFolder) + name,
                                                     canvas.painter.ToSurface());
}

// Shell with an outline, a lit top edge and a soft sheen: a rounded blob reads as a body from above.
void ShadedEllipse(Canvas& c, float x, float y, float rx, float ry, Color base) {
    // Each layer covers part of the one before, so the order matters: dark outline, shaded edge,
    // base colour shifted a little up and left, then a faint highlight. The outline is 0.03 units
    // wide whatever the size of the body.
    c.Ellipse(x, y, rx + 0.03F, ry + 0.03F, Shade(base, 0.35F));
    c.Ellipse(x, y, rx, ry, Shade(base, 0.8F));
    c.Ellipse(x - rx * 0.08F, y + ry * 0.06F, rx * 0.86F, ry * 0.88F, base);
    c.Ellipse(x - rx * 0.3F, y + ry * 0.3F, rx * 0.32F, ry * 0.3F, Alpha(Color::White(), 0.22F));
}

// The chest: abdomen at the back, thorax in the middle, with the body's pattern.
void PaintChest(const Look& look, std::uint32_t seed) {
    float s = look.scale;
    // The abdomen's outline reaches down to -0.77 at scale 1 (centre -0.32, radius 0.42, outline
    // 0.03), which fits the canvas edge at -0.85. Longer shapes need a larger canvas, and the same
    // figure in BuildSkin.
    Canvas c(1.7F * s);
    // Half width of the abdomen, which the patterns use as their measure across: about 0.24 for
    // Turbo and 0.40 for Armored.
    float w = 0.34F * s * look.slim;
    if (look.pattern == Look::Pattern::Gold) {
        c.Glow(0.0F, -0.05F, 0.85F * s, Alpha(Color::Rgb(255, 210, 80), 0.8F));
    }
    ShadedEllipse(c, 0.0F, -0.32F * s, w, 0.42F * s, look.shell);
    // Painted after the abdomen, so it lies on top where the two overlap, between -0.10 and 0.10
    // at scale 1.
    ShadedEllipse(c, 0.0F, 0.12F * s, w * 0.78F, 0.22F * s, Shade(look.shell, 1.08F));
    // The seed comes from the caller and is fixed per body, so repainting in the same build gives
    // the same art. Only the Spots pattern draws numbers from it.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(-1.0F, 1.0F);
    switch (look.pattern) {
    case Look::Pattern::Plain:
        for (int i = 0; i < 3; ++i) {
            float y = -0.12F * s - static_cast<float>(i) * 0.16F * s;
            c.Line(-w * 0.7F, y, w * 0.7F, y, 0.025F * s, Alpha(look.accent, 0.7F));
        }
        break;
    case Look::Pattern::Plates:
    case Look::Pattern::Gold:
        for (int i = 0; i < 4; ++i) {
            float y = -0.08F * s - static_cast<float>(i) * 0.15F * s;
            // The plates shorten towards the rear as the abdomen narrows, from 0.95 of its half
            // width on the first to 0.59 on the fourth.
            float half = w * (0.95F - 0.12F * static_cast<float>(i));
            c.Line(-half, y, half, y, 0.035F * s, Shade(look.accent, 0.9F));
            c.Line(-half, y - 0.03F * s, half, y - 0.03F * s, 0.015F * s, Alpha(look.belly, 0.9F));
            c.Circle(-half * 0.75F, y - 0.07F * s, 0.02F * s, look.belly);
            c.Circle(half * 0.75F, y - 0.07F * s, 0.02F * s, look.belly);
        }
        c.Line(0.0F, 0.3F * s, 0.0F, -0.7F * s, 0.02F * s, Alpha(look.accent, 0.8F));
        if (look.pattern == Look::Pattern::Gold) {
            // Centred on the thorax, so these numbers have to follow the thorax ellipse above if
            // it moves.
            c.Circle(0.0F, 0.12F * s, 0.08F * s, Color::Rgb(255, 60, 30));
            c.Circle(0.0F, 0.12F * s, 0.045F * s, Color::Rgb(255, 230, 160));
        }
        break;
    case Look::Pattern::Spots:
        for (int i = 0; i < 14; ++i) {
            // The spots scatter around the abdomen's centre with radii from 0.03 to 0.06 at scale
            // 1. The draws come in the order x, y, radius; an extra draw would move every spot
            // after it.
            float x = unit(rng) * w * 0.7F;
            float y = -0.32F * s + unit(rng) * 0.34F * s;
            float r = (0.03F + 0.03F * std::abs(unit(rng))) * s;
            c.Circle(x, y, r + 0.012F * s, Shade(look.shell, 0.5F));
            c.Circle(x, y, r, look.accent);
        }
        break;
    case Look::Pattern::Stripes:
        c.Line(-w * 0.35F, 0.25F * s, -w * 0.35F, -0.66F * s, 0.05F * s, look.accent);
        c.Line(w * 0.35F, 0.25F * s, w * 0.35F, -0.66F * s, 0.05F * s, look.accent);
        c.Line(0.0F, 0.3F * s, 0.0F, -0.7F * s, 0.025F * s, Color::Rgb(30, 20, 20));
        break;
    case Look::Pattern::Veins:
        for (int i = 0; i < 5; ++i) {
            // The lines end at -0.6, -0.3, 0, 0.3 and 0.6 of the half width but start at 40% of
            // that, so they fan out towards the rear.
            float x = (static_cast<float>(i) - 2.0F) * w * 0.3F;
            c.Line(x * 0.4F, 0.0F, x, -0.64F * s, 0.02F * s, Alpha(look.accent, 0.8F));
        }
        break;
    case Look::Pattern::Blades:
        for (int i = 0; i < 3; ++i) {
            float y = -0.1F * s - static_cast<float>(i) * 0.17F * s;
            // A chevron: two outer tips at y and two middle points behind them, 0.05 apart at
            // scale 1. The points must stay in this order around the outline or the shape crosses
            // itself.
            c.Polygon({{-w * 0.8F, y}, {0.0F, y - 0.1F * s}, {w * 0.8F, y}, {0.0F, y - 0.05F * s}}, look.accent);
        }
        break;
    }
    Put(std::string(look.name) + "_chest", c);
}

// The head with its mandibles; eyes and mustaches are parts of their own.
void PaintHead(const Look& look) {
    float s = look.scale;
    Canvas c(0.8F * s);
    // Slimness reaches the head only in part and never below 0.85. Turbo's 0.72 * 0.95 = 0.684 is
    // raised to 0.85, which keeps room for the eyes.
    float r = 0.2F * s * std::max(0.85F, look.slim * 0.95F);
    bool blades = look.pattern == Look::Pattern::Blades || look.pattern == Look::Pattern::Gold;
    Color jaw = blades ? look.accent : Shade(look.shell, 0.6F);
    float reach = blades ? 0.2F * s : 0.12F * s;
    // The jaws are painted before the skull, whose ellipse then hides their roots at 0.6 and 0.8
    // of r. The second polygon is the same one with x negated.
    c.Polygon({{-r * 0.5F, r * 0.6F},
               {-r * 0.95F, r * 0.9F + reach},
               {-r * 0.2F, r * 0.9F + reach * 0.8F},
               {-r * 0.1F, r * 0.8F}},
              jaw);
    c.Polygon({{r * 0.5F, r * 0.6F},
               {r * 0.95F, r * 0.9F + reach},
               {r * 0.2F, r * 0.9F + reach * 0.8F},
               {r * 0.1F, r * 0.8F}},
              jaw);
    ShadedEllipse(c, 0.0F, 0.0F, r, r * 0.9F, Shade(look.shell, 0.92F));
    if (look.pattern == Look::Pattern::Gold || look.pattern == Look::Pattern::Plates) {
        c.Line(-r * 0.6F, -r * 0.2F, r * 0.6F, -r * 0.2F, 0.03F * s, look.accent);
    }
    Put(std::string(look.name) + "_head", c);

    // The eyes use a canvas of the head's size and the same coordinates, so placing both sprites
    // at one point lines them up.
    Canvas eyes(0.8F * s);
    Color eye = look.pattern == Look::Pattern::Gold     ? Color::Rgb(255, 50, 30)
                : look.pattern == Look::Pattern::Blades ? Color::Rgb(255, 40, 60)
                : look.pattern == Look::Pattern::Spots  ? Color::Rgb(230, 255, 80)
                                                        : Color::Rgb(20, 16, 16);
    for (float side : {-1.0F, 1.0F}) {
        if (look.pattern == Look::Pattern::Gold || look.pattern == Look::Pattern::Blades) {
            eyes.Glow(side * r * 0.5F, r * 0.42F, r * 0.5F, Alpha(eye, 0.6F));
        }
        // Socket, iris and glint from the bottom up. The glint sits a little above the centre of
        // the eye and towards the middle of the face.
        eyes.Circle(side * r * 0.5F, r * 0.42F, r * 0.24F, Color::Rgb(10, 8, 8));
        eyes.Circle(side * r * 0.5F, r * 0.42F, r * 0.18F, eye);
        eyes.Circle(side * r * 0.45F, r * 0.48F, r * 0.07F, Alpha(Color::White(), 0.85F));
    }
    Put(std::string(look.name) + "_eyes", eyes);

    // The feelers end at 2.6 * r + 0.1 * s above the centre, at least 0.54 * s, which is past the
    // 0.4 * s edge of the head's canvas. Hence a larger sprite, still centred on the head.
    Canvas whiskers(1.2F * s);
    Color feeler = Shade(look.shell, 0.45F);
    for (float side : {-1.0F, 1.0F}) {
        float x0 = side * r * 0.35F;
        float y0 = r * 0.75F;
        float x1 = side * r * 1.2F;
        float y1 = r * 2.0F + 0.12F * s;
        float x2 = side * r * 1.9F;
        float y2 = r * 2.6F + 0.1F * s;
        whiskers.Line(x0, y0, x1, y1, 0.025F * s, feeler);
        whiskers.Line(x1, y1, x2, y2, 0.02F * s, feeler);
        whiskers.Circle(x2, y2, 0.025F * s, look.accent);
    }
    Put(std::string(look.name) + "_mustaches", whiskers);
}

// One leg, from its root at the sprite's centre out to the right: thigh, knee, shin and claw.
void PaintLeg(const Look& look) {
    float s = look.scale;
    float len = look.legLength * s;
    // The leg fills only the right half, so that turning the sprite about its centre turns it
    // about the hip. The 0.2 leaves 0.1 units beyond the leg for the claw, which reaches 0.075
    // beyond it on the Terminator.
    Canvas c(2.0F * len + 0.2F);
    Color dark = Shade(look.shell, 0.4F);
    Color mid = Shade(look.shell, 0.7F);
    float kx = len * 0.5F;
    // The knee is raised off the straight line. This makes the sprite lopsided, which is why
    // BuildSkin flips it for the left side.
    float ky = 0.07F * s;
    // Each segment is stroked twice, wide and dark and then narrower and lighter, which leaves a
    // dark outline. The thigh is finished before the shin, and the knee cap covers the joint.
    c.Line(0.0F, 0.0F, kx, ky, 0.075F * s, dark);
    c.Line(0.0F, 0.0F, kx, ky, 0.045F * s, mid);
    c.Line(kx, ky, len, -0.02F * s, 0.055F * s, dark);
    c.Line(kx, ky, len, -0.02F * s, 0.03F * s, mid);
    c.Circle(kx, ky, 0.035F * s, look.pattern == Look::Pattern::Gold ? look.belly : dark);
    c.Line(len, -0.02F * s, len + 0.05F * s, -0.06F * s, 0.02F * s, dark);
    Put(std::string(look.name) + "_leg", c);
}

void PaintShadow(const Look& look) {
    float s = look.scale;
    Canvas c(2.2F * s);
    // A wide soft glow with a denser ellipse under the abdomen. Both are black with opacity of
    // their own, which BuildSkin lowers further through the renderer's colour.
    c.Glow(0.0F, -0.1F * s, 0.75F * s, Color{0.0F, 0.0F, 0.0F, 0.75F});
    c.Ellipse(0.0F, -0.2F * s, 0.3F * s * look.slim, 0.45F * s, Color{0.0F, 0.0F, 0.0F, 0.35F});
    Put(std::string(look.name) + "_shadow", c);
}

void PaintShared() {
    // One division of the life bar as it shows on screen (the bar is narrowed on x): a cell with
    // a one-pixel gap on its right.
    int w = std::max(3, static_cast<int>(std::round(0.33F * BugArt::LifeBarScaleX * Ppu)));
    int h = static_cast<int>(std::round(BugArt::LifeBarHeight * Ppu));
    SpritePainter back(w, h);
    back.FillRoundedRect(0.0F, 0.0F, static_cast<float>(w) - 1.0F, static_cast<float>(h), 0.0F,
                         Color{0.05F, 0.05F, 0.07F, 0.85F});
    // Inset by one row at the top and bottom, so the darker box underneath shows as a rim. The
    // last column stays empty in both boxes; that is the gap between cells when the sprite is
    // tiled.
    back.FillRoundedRect(0.0F, 1.0F, static_cast<float>(w) - 1.0F, static_cast<float>(h) - 2.0F, 0.0F,
                         Color{0.2F, 0.2F, 0.24F, 0.9F});
    engine::SpriteRegistry::Shared().Register(std::string(BugArt::SpriteFolder) + "lifebar_back", back.ToSurface());
    // Painted in white so that the colour set on the renderer decides how the bar looks;
    // BuildLifeBar makes it green.
    SpritePainter fill(w, h);
    fill.FillRoundedRect(0.0F, 1.0F, static_cast<float>(w) - 1.0F, static_cast<float>(h) - 2.0F, 0.0F, Color::White());
    fill.FillRoundedRect(0.0F, 1.0F, static_cast<float>(w) - 1.0F, static_cast<float>(h) * 0.3F, 0.0F,
                         Color{1.0F, 1.0F, 1.0F, 0.6F});
    engine::SpriteRegistry::Shared().Register(std::string(BugArt::SpriteFolder) + "lifebar_fill", fill.ToSurface());

    // The marker is drawn straight in pixels, without Canvas, so its stroke widths are pixel
    // counts and do not follow Ppu.
    int m = static_cast<int>(0.6F * Ppu);
    SpritePainter marker(m, m);
    float cx = static_cast<float>(m) * 0.5F;
    marker.StrokeCircle(cx, cx, cx * 0.62F, 3.5F, Color{0.0F, 0.0F, 0.0F, 0.5F});
    marker.StrokeCircle(cx, cx, cx * 0.58F, 2.0F, Color::White());
    // Four ticks a quarter turn apart, running from 35% to 92% of the half size and so crossing
    // the ring at 58%.
    for (int i = 0; i < 4; ++i) {
        float a = static_cast<float>(i) * Pi * 0.5F;
        float dx = std::cos(a);
        float dy = std::sin(a);
        marker.StrokeLine(cx + dx * cx * 0.35F, cx + dy * cx * 0.35F, cx + dx * cx * 0.92F, cx + dy * cx * 0.92F, 2.2F,
                          Color::White());
    }
    marker.FillCircle(cx, cx, 2.0F, Color::Rgb(255, 60, 40));
    // Register looks up this name to find out whether the painted sprites are still in the
    // registry, so renaming it means changing that check too.
    engine::SpriteRegistry::Shared().Register(std::string(BugArt::SpriteFolder) + "crosshair", marker.ToSurface());
}

// The weapons point up with their mount at the sprite's centre; every sprite is WeaponUnits wide.
void PaintWeapons() {
    const Color outline = Color::Rgb(18, 18, 22);
    const Color metal = Color::Rgb(70, 76, 86);
    const Color light = Color::Rgb(150, 160, 174);
    const Color dark = Color::Rgb(40, 43, 50);
    // Takes the two ends along y and half the thickness. From 0.05 to 0.62 the box is centred at
    // 0.335 with a half length of 0.285; the outline adds 0.025 on each side. The light streak
    // lies left of the centre line.
    auto barrel = [&](Canvas& c, float x, float y0, float y1, float half, Color body) {
        c.Box(x, (y0 + y1) * 0.5F, half + 0.025F, (y1 - y0) * 0.5F + 0.025F, half, outline);
        c.Box(x, (y0 + y1) * 0.5F, half, (y1 - y0) * 0.5F, half * 0.8F, body);
        c.Line(x - half * 0.4F, y0 + 0.03F, x - half * 0.4F, y1 - 0.03F, half * 0.45F, Alpha(light, 0.55F));
    };
    // An outlined block centred on x = 0, with its highlight towards the upper left like that of
    // the bodies.
    auto housing = [&](Canvas& c, float y, float halfW, float halfH, Color body) {
        c.Box(0.0F, y, halfW + 0.03F, halfH + 0.03F, 0.06F, outline);
        c.Box(0.0F, y, halfW, halfH, 0.05F, body);
        c.Box(-halfW * 0.25F, y + halfH * 0.35F, halfW * 0.55F, halfH * 0.3F, 0.03F, Alpha(light, 0.35F));
    };
    const float u = BugArt::WeaponUnits;
    {
        Canvas c(u);
        // The barrels go first so that the housing, which reaches up to 0.21, covers their lower
        // ends. Their tips at 0.62 are the length WeaponMuzzle gives for this weapon; the two
        // numbers must change together.
        barrel(c, -0.06F, 0.05F, 0.62F, 0.035F, metal);
        barrel(c, 0.06F, 0.05F, 0.62F, 0.035F, metal);
        housing(c, 0.05F, 0.14F, 0.16F, dark);
        c.Box(0.0F, 0.42F, 0.11F, 0.025F, 0.01F, outline);
        Put("weapon_machinegun", c);
    }
    {
        Canvas c(u);
        c.Circle(0.0F, -0.02F, 0.19F, outline);
        c.Circle(0.0F, -0.02F, 0.16F, Color::Rgb(196, 84, 30));
        c.Circle(-0.05F, 0.03F, 0.06F, Alpha(Color::Rgb(255, 200, 150), 0.5F));
        barrel(c, 0.0F, 0.1F, 0.5F, 0.045F, metal);
        c.Box(0.0F, 0.52F, 0.07F, 0.04F, 0.02F, outline);
        c.Box(0.0F, 0.52F, 0.055F, 0.028F, 0.02F, light);
        // The pilot glow is centred at 0.57, the muzzle length of this weapon.
        c.Glow(0.0F, 0.57F, 0.06F, Alpha(Color::Rgb(80, 180, 255), 0.9F));
        Put("weapon_flamethrower", c);
    }
    {
        Canvas c(u);
        // The tube extends behind the mount, from -0.2 to 0.5, and the warhead's tip at 0.6 is the
        // muzzle. The housing comes last so that it wraps over the tube.
        barrel(c, 0.0F, -0.2F, 0.5F, 0.09F, Color::Rgb(92, 110, 70));
        c.Box(0.0F, 0.46F, 0.1F, 0.03F, 0.01F, outline);
        c.Polygon({{-0.05F, 0.5F}, {0.0F, 0.6F}, {0.05F, 0.5F}}, Color::Rgb(214, 60, 40));
        housing(c, 0.0F, 0.12F, 0.09F, dark);
        Put("weapon_rocket", c);
    }
    {
        Canvas c(u);
        barrel(c, 0.0F, 0.05F, 0.85F, 0.025F, dark);
        c.Box(0.0F, 0.83F, 0.04F, 0.035F, 0.01F, outline);
        housing(c, 0.02F, 0.09F, 0.17F, metal);
        // The scope beside the barrel.
        c.Box(0.1F, 0.18F, 0.04F, 0.13F, 0.03F, outline);
        c.Box(0.1F, 0.18F, 0.025F, 0.115F, 0.02F, Color::Rgb(30, 34, 40));
        c.Circle(0.1F, 0.3F, 0.022F, Color::Rgb(255, 70, 50));
        Put("weapon_sniper", c);
    }
    {
        Canvas c(u);
        barrel(c, 0.0F, 0.1F, 0.5F, 0.04F, metal);
        // The tank is painted over the barrel's lower end, and the glow over the tank makes it
        // look lit from inside.
        c.Circle(0.0F, 0.0F, 0.18F, outline);
        c.Circle(0.0F, 0.0F, 0.155F, Color::Rgb(96, 200, 40));
        c.Glow(0.0F, 0.0F, 0.14F, Alpha(Color::Rgb(210, 255, 90), 0.8F));
        c.Circle(-0.05F, 0.05F, 0.04F, Alpha(Color::White(), 0.6F));
        c.Circle(0.0F, 0.5F, 0.035F, Color::Rgb(170, 255, 60));
        Put("weapon_acidgun", c);
    }
    {
        Canvas c(u);
        housing(c, 0.08F, 0.2F, 0.26F, Color::Rgb(84, 96, 66));
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < 3; ++col) {
                // Columns at -0.13, 0 and 0.13 and rows at 0.2 and 0 give six tubes, all inside
                // the housing.
                float x = (static_cast<float>(col) - 1.0F) * 0.13F;
                float y = 0.2F - static_cast<float>(row) * 0.2F;
                c.Circle(x, y, 0.055F, outline);
                c.Circle(x, y, 0.04F, Color::Rgb(214, 60, 40));
            }
        }
        c.Box(0.0F, 0.4F, 0.2F, 0.02F, 0.01F, outline);
        Put("weapon_rocketgrad", c);
    }
    {
        Canvas c(u);
        c.Circle(0.0F, 0.0F, 0.24F, outline);
        c.Circle(0.0F, 0.0F, 0.21F, dark);
        c.Ring(0.0F, 0.0F, 0.17F, 0.02F, Alpha(light, 0.6F));
        barrel(c, 0.0F, 0.1F, 0.58F, 0.04F, metal);
        // The hub comes after the barrel to cover its root; painted earlier, it would leave the
        // barrel's square end visible on the base.
        c.Circle(0.0F, 0.0F, 0.09F, metal);
        c.Circle(-0.03F, 0.03F, 0.03F, Alpha(Color::White(), 0.5F));
        Put("weapon_turel", c);
    }
}

// The three effects of a bug's life: the splat it leaves, the burst of a type upgrade and the
// ring where it comes back.
void PaintEffects() {
    {
        Canvas c(BugArt::CorpseUnits);
        // A fixed seed, so the splat has the same shape each time it is painted.
        std::mt19937 rng(41);
        std::uniform_real_distribution<float> unit(-1.0F, 1.0F);
        const Color rim = Color::Rgb(46, 52, 14);
        const Color goo = Color::Rgb(128, 146, 34);
        const Color wet = Color::Rgb(176, 196, 60);
        struct Blob {
            float x, y, r;
        };
        // The blobs are collected before anything is drawn because the outlines need a pass of
        // their own. Drawn blob by blob, later rims would cut dark arcs across the goo already
        // there.
        std::vector<Blob> blobs;
        for (int i = 0; i < 9; ++i) {
            // Nine lobes 40 degrees apart, each turned by up to 0.3 radians either way so that the
            // ring looks irregular. They sit 0.26 to 0.40 from the centre.
            float a = static_cast<float>(i) * 2.0F * Pi / 9.0F + unit(rng) * 0.3F;
            float d = 0.26F + 0.14F * std::abs(unit(rng));
            blobs.push_back({std::cos(a) * d, std::sin(a) * d, 0.15F + 0.07F * std::abs(unit(rng))});
        }
        for (int i = 0; i < 14; ++i) {
            // Loose droplets at any angle, 0.56 to 0.80 from the centre, and small enough (0.03 to
            // 0.07) to look thrown off.
            float a = unit(rng) * Pi;
            float d = 0.56F + 0.24F * std::abs(unit(rng));
            blobs.push_back({std::cos(a) * d, std::sin(a) * d, 0.03F + 0.04F * std::abs(unit(rng))});
        }
        blobs.push_back({0.0F, 0.0F, 0.36F});
        // Outline first, then the goo over it, so the splat reads on any floor.
        for (const Blob& b : blobs) {
            c.Circle(b.x, b.y, b.r + 0.035F, Alpha(rim, 0.95F));
        }
        for (const Blob& b : blobs) {
            c.Circle(b.x, b.y, b.r, goo);
        }
        c.Circle(-0.04F, 0.03F, 0.24F, wet);
        c.Ellipse(-0.12F, 0.12F, 0.1F, 0.06F, Alpha(Color::White(), 0.35F));
        // Curled legs left behind.
        for (int i = 0; i < 6; ++i) {
            // Six legs 60 degrees apart. The outer end is 0.3 radians further round than the inner
            // one, and the short tip bends by 1.7 radians, which gives the curled look.
            float a = static_cast<float>(i) * Pi / 3.0F + 0.4F;
            float x0 = std::cos(a) * 0.2F;
            float y0 = std::sin(a) * 0.2F;
            float x1 = std::cos(a + 0.3F) * 0.5F;
            float y1 = std::sin(a + 0.3F) * 0.5F;
            c.Line(x0, y0, x1, y1, 0.045F, Color::Rgb(30, 24, 16));
            c.Line(x1, y1, x1 + std::cos(a + 1.7F) * 0.13F, y1 + std::sin(a + 1.7F) * 0.13F, 0.035F,
                   Color::Rgb(30, 24, 16));
        }
        Put("effect_corpse", c);
    }
    {
        Canvas c(BugArt::BurstUnits);
        float r = BugArt::BurstUnits * 0.5F;
        c.Glow(0.0F, 0.0F, r * 0.9F, Alpha(Color::Rgb(255, 200, 70), 0.75F));
        for (int i = 0; i < 12; ++i) {
            // Twelve rays 30 degrees apart, alternately 0.92 and 0.6 of the radius long. Each is a
            // triangle whose base lies across the centre, 0.06 to either side of the ray's
            // direction.
            float a = static_cast<float>(i) * 2.0F * Pi / 12.0F;
            float len = (i % 2 == 0 ? 0.92F : 0.6F) * r;
            float side = a + Pi * 0.5F;
            float w = 0.06F;
            c.Polygon({{std::cos(side) * w, std::sin(side) * w},
                       {std::cos(a) * len, std::sin(a) * len},
                       {-std::cos(side) * w, -std::sin(side) * w}},
                      Alpha(Color::Rgb(255, 236, 150), 0.85F));
        }
        c.Ring(0.0F, 0.0F, r * 0.55F, 0.05F, Alpha(Color::Rgb(255, 250, 220), 0.9F));
        c.Glow(0.0F, 0.0F, r * 0.3F, Alpha(Color::White(), 0.9F));
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> unit(-1.0F, 1.0F);
        for (int i = 0; i < 16; ++i) {
            float a = unit(rng) * Pi;
            // The sparks lie between 0.5 and 0.9 of the radius, which keeps the bright centre
            // clear.
            float d = (0.5F + 0.4F * std::abs(unit(rng))) * r;
            c.Circle(std::cos(a) * d, std::sin(a) * d, 0.03F, Alpha(Color::Rgb(255, 255, 200), 0.95F));
        }
        Put("effect_type_upgrade", c);
    }
    {
        Canvas c(BugArt::RingUnits);
        float r = BugArt::RingUnits * 0.5F;
        c.Glow(0.0F, 0.0F, r, Alpha(Color::Rgb(80, 200, 255), 0.35F));
        c.Ring(0.0F, 0.0F, r * 0.92F, 0.16F, Alpha(Color::Rgb(90, 210, 255), 0.55F));
        c.Ring(0.0F, 0.0F, r * 0.86F, 0.06F, Alpha(Color::Rgb(220, 250, 255), 0.95F));
        c.Ring(0.0F, 0.0F, r * 0.55F, 0.03F, Alpha(Color::Rgb(150, 230, 255), 0.7F));
        for (int i = 0; i < 8; ++i) {
            // Eight ticks 45 degrees apart, in the space between the inner ring at 0.55 and the
            // bright one at 0.86 of the radius.
            float a = static_cast<float>(i) * Pi * 0.25F;
            c.Line(std::cos(a) * r * 0.6F, std::sin(a) * r * 0.6F, std::cos(a) * r * 0.78F, std::sin(a) * r * 0.78F,
                   0.04F, Alpha(Color::Rgb(200, 245, 255), 0.9F));
        }
        Put("effect_respawn", c);
    }
}

// Returns the renderer so that a caller can adjust it further.
engine::SpriteRenderer* AddSprite(engine::SceneObject& object, const std::string& name, float units, int order,
                                  const char* layer = BattleSortingLayers::Bugs) {
    auto* r = object.AddComponent<engine::SpriteRenderer>();
    r->SetSprite(BugArt::Find(name));
    // The real pixel width wins and `units` serves only when the sprite is not found. That is why
    // legs can pass 1.0 although the Training leg's canvas is 2 * 0.42 + 0.2 = 1.04 units. Width
    // is used for both sides, so the sprite has to be square.
    float size = r->GetSprite() != nullptr ? static_cast<float>(r->GetSprite()->Width()) / Ppu : units;
    r->SetSize({size, size});
    r->SetSortingLayerName(layer);
    r->SetSortingOrder(order);
    return r;
}

// The position is local to the parent, so offsets add up along the tree.
engine::SceneObject* Child(engine::SceneObject& parent, const char* name, engine::Vector3 at = {}) {
    engine::SceneObject* o = parent.GetScene().CreateObject(name, &parent);
    o->GetTransform().SetLocalPosition(at);
    return o;
}

// Marks an object with the part it shows, so that a colour or opacity change can pick its targets
// by mask.
void Tag(engine::SceneObject& o, BodyPartType type) { o.AddComponent<PlayerBodyPart>()->bodyPartType = type; }

// Sorting orders inside the Bugs layer: legs under the chest, head over it, eyes and feelers on top.
void BuildSkin(engine::SceneObject& root, const Look& look) {
    float s = look.scale;
    std::string n = look.name;
    auto* skin = root.AddComponent<BugBodySkin>();
    skin->type = look.type;

    // Attached to the root and drawn in the Shadows layer, so the order numbers inside the Bugs
    // layer do not concern it.
    engine::SceneObject* shadow = Child(root, "Shadow", {0.1F, -0.1F, 0.0F});
    AddSprite(*shadow, n + "_shadow", 2.2F * s, 0, BattleSortingLayers::Shadows)->SetColor({1.0F, 1.0F, 1.0F, 0.55F});
    Tag(*shadow, BodyPartType::Shadow);
    skin->shadow = shadow->AddComponent<BugShadow>();

    // Holds the legs and chest, which turn together. Head and weapon are attached to the root
    // instead, so turning the body does not carry them along.
    engine::SceneObject* body = Child(root, "Body");
    skin->body = &body->GetTransform();
    auto* legs = body->AddComponent<BugLegsAnimation>();
    skin->legsAnimation = legs;
    const std::array<float, 3> rows{0.16F, -0.04F, -0.24F};
    const std::array<float, 3> splay{30.0F, 0.0F, -28.0F};
    // Narrowed by the same factor as the chest. The hips at 0.22 stay within the abdomen's 0.34
    // half width, so the chest hides the leg roots.
    float hip = 0.22F * s * look.slim;
    for (int side = 0; side < 2; ++side) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            float x = side == 0 ? -hip : hip;
            engine::SceneObject* mount = Child(*body, side == 0 ? "LegUp" : "LegDown", {x, rows[i] * s, 0.0F});
            // The swing turns the mount; the splay sits on the leg below it.
            engine::SceneObject* leg = Child(*mount, "Leg");
            // The left angle mirrors the right one across the body's long axis: a splay of 30
            // degrees gives 30 on the right and 150 on the left.
            float angle = side == 0 ? 180.0F - splay[i] : splay[i];
            leg->GetTransform().SetLocalRotation(engine::Quaternion::AngleZ(angle));
            auto* r = AddSprite(*leg, n + "_leg", 1.0F, 1);
            // The near half turn puts the left legs' knees on the wrong side; flipping the sprite
            // makes them true mirror images of the right ones.
            r->SetFlipY(side == 0);
            Tag(*leg, BodyPartType::Legs);
            (side == 0 ? legs->upSide : legs->downSide).push_back(&mount->GetTransform());
        }
    }
    engine::SceneObject* chest = Child(*body, "Chest");
    AddSprite(*chest, n + "_chest", 1.7F * s, 2);
    Tag(*chest, BodyPartType::Chest);

    engine::SceneObject* head = Child(root, "Head");
    skin->head = &head->GetTransform();
    // The face sits ahead of the head's pivot, which stays at the root's centre, so a turn of the
    // head swings the face around the body. At 0.42 its lower edge still overlaps the thorax,
    // which ends at 0.34 at scale 1.
    engine::SceneObject* face = Child(*head, "Face", {0.0F, 0.42F * s, 0.0F});
    AddSprite(*face, n + "_head", 0.8F * s, 3);
    Tag(*face, BodyPartType::Head);
    // Eyes and feelers are placed at the face's own origin, relying on all three canvases being
    // centred on the head.
    engine::SceneObject* eyes = Child(*face, "Eyes");
    AddSprite(*eyes, n + "_eyes", 0.8F * s, 4);
    Tag(*eyes, BodyPartType::Eyes);
    engine::SceneObject* feelers = Child(*face, "Mustaches");
    AddSprite(*feelers, n + "_mustaches", 1.2F * s, 4);
    Tag(*feelers, BodyPartType::Mustaches);

    // Carries only the aiming parts here: the marker and the laser follow the weapon's rotation as
    // its children.
    engine::SceneObject* weapon = Child(root, "Weapon", {0.0F, 0.05F * s, 0.0F});
    skin->weapon = &weapon->GetTransform();
    engine::SceneObject* marker = Child(*weapon, "Crosshair", {0.0F, 3.0F, 0.0F});
    AddSprite(*marker, "crosshair", 0.6F, 0, BattleSortingLayers::Overlay);
    Tag(*marker, BodyPartType::Crosshair);
    marker->SetActive(false);
    // Every skin aims the same way: a thin red laser from the muzzle and the marker where it
    // stops, both only while the weapon fires.
    engine::SceneObject* beam = Child(*weapon, "Laser");
    auto* laser = beam->AddComponent<engine::LineRenderer>();
    // The starting line ends at the same 3 units where the marker is placed.
    laser->SetPositions({{0.0F, 0.0F, 0.0F}, {0.0F, 3.0F, 0.0F}});
    laser->SetWidth(BugArt::LaserWidth);
    laser->SetColor(BugArt::LaserColor);
    laser->SetSortingLayerName(BattleSortingLayers::Effects);
    beam->SetActive(false);
    // Added after the laser because it needs a pointer to it. The marker object is already
    // inactive at this point.
    auto* crosshair = marker->AddComponent<Crosshair>();
    crosshair->impactLayers = BattleLayers::ObstaclesMask | BattleLayers::PlayersMask;
    crosshair->laser = laser;
    crosshair->showOnShot = true;
    skin->crosshair = crosshair;
    // Empty objects that serve only as mounting points. The camera point lies 2 units ahead of the
    // root, whatever the body's scale.
    skin->ability = &Child(root, "Ability")->GetTransform();
    skin->cameraTidePoint = &Child(root, "CameraTidePoint", {0.0F, 2.0F, 0.0F})->GetTransform();
}

// A pooled effect: the sprite on a child so the effect can scale and spin it.
void BuildEffect(engine::SceneObject& root, const char* sprite, const char* layer, int order, float duration,
                 float fade, float grow, float from, float to, float spin) {
    root.AddComponent<KestuPoolObject>();
    engine::SceneObject* art = Child(root, "Sprite");
    // The 1.0 is only the fallback size; a painted effect gets the size of its own canvas.
    auto* r = AddSprite(*art, sprite, 1.0F, order, layer);
    auto* effect = root.AddComponent<FadingSpriteEffect>();
    effect->renderers.push_back(r);
    effect->Duration = duration;
    effect->FadeTime = fade;
    effect->GrowTime = grow;
    effect->StartScale = from;
    effect->EndScale = to;
    effect->Spin = spin;
}

// Kept in a function so that the flag is initialised on first use. Register is the one place that
// sets it.
bool& Painted() {
    static bool painted = false;
    return painted;
}

} // namespace

// Yields null for a name that is not registered, which Register and AddSprite both test for.
const engine::Sprite* BugArt::Find(const std::string& name) {
    return engine::SpriteRegistry::Shared().Find(std::string(SpriteFolder) + name);
}

// Distance from the mount to the muzzle along the weapon, in the units of the painted art. The
// kinds are the weapon sprites' names without "weapon_"; an unknown kind gets 0.5.
float BugArt::WeaponMuzzle(std::string_view kind) {
    struct Muzzle {
        std::string_view kind;
        float length;
    };
    // These lengths repeat numbers from PaintWeapons, such as the sniper barrel's end at 0.85, so
    // a change to a weapon's art has to be carried over by hand.
    static constexpr std::array<Muzzle, 7> muzzles{{{"machinegun", 0.62F},
                                                    {"flamethrower", 0.57F},
                                                    {"rocket", 0.6F},
                                                    {"sniper", 0.85F},
                                                    {"acidgun", 0.53F},
                                                    {"rocketgrad", 0.42F},
                                                    {"turel", 0.58F}}};
    for (const Muzzle& m : muzzles) {
        if (m.kind == kind) {
            return m.length;
        }
    }
    return 0.5F;
}

// The enum value is used as an index into the name table, so the table must list the names in the
// order of the enum and cover each type passed in.
std::string BugArt::SkinTemplateName(BodyType type) {
    return std::string("Skin_") + std::string(JsonEnum<BodyType>::Names[static_cast<std::size_t>(type)].name);
}

void BugArt::Register() {
    // The flag alone is not enough: if the registry has lost its sprites since, the missing
    // crosshair triggers a full repaint. The templates below are registered again on each call.
    if (!Painted() || Find("crosshair") == nullptr) {
        std::uint32_t seed = 7;
        for (const Look& look : Looks()) {
            // The seed rises by one per row, from 7, so Infected in the third row gets 9.
            // Inserting a row above it would rearrange its spots.
            PaintChest(look, seed++);
            PaintHead(look);
            PaintLeg(look);
            PaintShadow(look);
        }
        PaintShared();
        PaintWeapons();
        PaintEffects();
        Painted() = true;
    }
    engine::TemplateRegistry::Register(
        PlayerEffects::Folder, PlayerEffects::TemplateName(PlayerEffects::Kind::Corpse), [](engine::SceneObject& root) {
            // Order -10 puts the splat beneath the bugs' shadows, which use order 0 in the same
            // layer. It grows from 0.7 to full size and does not spin.
            BuildEffect(root, "effect_corpse", BattleSortingLayers::Shadows, -10, 5.0F, 1.5F, 0.15F, 0.7F, 1.0F, 0.0F);
        });
    engine::TemplateRegistry::Register(PlayerEffects::Folder,
                                       PlayerEffects::TemplateName(PlayerEffects::Kind::TypeUpgrade),
                                       [](engine::SceneObject& root) {
                                           // Order 5 draws the burst over the respawn ring, which
                                           // has order 4 in the same layer. It is the one effect
                                           // of the three that spins.
                                           BuildEffect(root, "effect_type_upgrade", BattleSortingLayers::Effects, 5,
                                                       0.8F, 0.5F, 0.35F, 0.5F, 1.4F, 60.0F);
                                       });
    engine::TemplateRegistry::Register(PlayerEffects::Folder, PlayerEffects::TemplateName(PlayerEffects::Kind::Respawn),
                                       [](engine::SceneObject& root) {
                                           BuildEffect(root, "effect_respawn", BattleSortingLayers::Effects, 4, 0.9F,
                                                       0.55F, 0.6F, 0.3F, 1.3F, 0.0F);
                                       });
    for (const Look& look : Looks()) {
        engine::TemplateRegistry::Register(ResourcesManager::BodiesFolder, SkinTemplateName(look.type),
                                           [&look](engine::SceneObject& root) { BuildSkin(root, look); });
    }
}

LifeBar* BugArt::BuildLifeBar(engine::SceneObject& parent, float height) {
    engine::SceneObject* holder = Child(parent, "LifeBar", {0.0F, height, 0.0F});
    // Only x is narrowed. PaintShared applied the same factor to the cell's pixel width, so the
    // one-pixel gap is not squeezed again on screen.
    holder->GetTransform().SetLocalScale({LifeBarScaleX, 1.0F, 1.0F});
    auto* bar = holder->AddComponent<LifeBar>();
    engine::SceneObject* back = Child(*holder, "Back");
    engine::SceneObject* fill = Child(*back, "Fill");
    // Both bars get the same setup; the order number also tells which pointer of the life bar to
    // fill in, 0 for the back and 1 for the fill.
    for (auto [object, sprite, order] : {std::tuple{back, "lifebar_back", 0}, std::tuple{fill, "lifebar_fill", 1}}) {
        auto* r = object->AddComponent<engine::SpriteRenderer>();
        r->SetSprite(Find(sprite));
        r->SetDrawMode(engine::SpriteDrawMode::Tiled);
        // One tile spans one DividerWeight, so the number of cells follows from the bar's width
        // without any change to the sprite.
        r->SetTileSize({bar->DividerWeight, LifeBarHeight});
        // With the pivot at the middle of the left edge, a change of width moves only the right
        // end. The width starts at 0, so nothing is drawn until it is set.
        r->SetPivot({0.0F, 0.5F});
        r->SetSize({0.0F, LifeBarHeight});
        r->SetSortingLayerName(BattleSortingLayers::Overlay);
        r->SetSortingOrder(order);
        (order == 0 ? bar->backBar : bar->lifeBar) = r;
    }
    // Has to follow the loop, which is where lifeBar gets its renderer.
    bar->lifeBar->SetColor(Color::Rgb(96, 214, 64));
    // The template is looked up now and kept by the bar, so it should be registered before any
    // life bar is built.
    bar->PrefNumberHolder = engine::TemplateRegistry::Find(PlayerEffects::Folder, NumberTemplateName);
    return bar;
}
