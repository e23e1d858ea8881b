#pragma once

#include "engine/Math.h"
#include "engine/render/TextStyle.h"

#include <string_view>

namespace engine {

class Sprite;

// How much of a sprite is drawn.
enum class FillMethod {
    None,       // the whole sprite (sliced by its border when it has one and is not rotated)
    Horizontal, // a strip from the origin edge: origin 0 = left, 1 = right
    Radial360   // a pie from the centre: origin 0 = bottom, 1 = right, 2 = top, 3 = left
};

// One textured quad. `rect` is the unrotated rectangle on screen; it turns by `rotation` degrees
// (clockwise on screen) about the pivot, given as fractions of the rectangle (0,0 = top-left).
struct SpriteDraw {
    const Sprite* sprite = nullptr; // null draws a plain quad of `color`
    Rect rect;
    Color color = Color::White(); // tint, alpha included
    float rotation = 0.0F;
    float pivotX = 0.5F;
    float pivotY = 0.5F;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0F; // 0..1
    int fillOrigin = 0;
    bool fillClockwise = true;
    float borderScale = 1.0F;            // sliced sprites: screen pixels per sprite pixel of the border
    bool useBorder = true;               // false: never slice (world pieces are already cut)
    Rect source{0.0F, 0.0F, 1.0F, 1.0F}; // the part of the sprite drawn, in fractions (0,0 = top-left)
    bool flipX = false;                  // mirrored inside `rect` before the rotation
    bool flipY = false;
};

// The drawing surface of a frame. Coordinates are screen pixels (origin top-left, y down); every
// colour's alpha blends. All calls between BeginFrame and EndFrame; main thread only.
class Renderer {
public:
    virtual ~Renderer() = default;

    // The drawable size in pixels.
    virtual int Width() const = 0;
    virtual int Height() const = 0;

    // Starts a frame: clears to `clear` and resets the clip.
    virtual void BeginFrame(Color clear) = 0;
    // Ends the frame (the window backend presents it).
    virtual void EndFrame() = 0;

    virtual void FillRect(const Rect& rect, Color color) = 0;
    // A rectangle with round corners of `radius` pixels (clamped to half the shorter side).
    virtual void FillRoundedRect(const Rect& rect, float radius, Color color) = 0;
    virtual void DrawSprite(const SpriteDraw& draw) = 0;
    // A straight line `width` pixels thick.
    virtual void DrawLine(float x0, float y0, float x1, float y1, float width, Color color) = 0;
    virtual void FillCircle(float cx, float cy, float radius, Color color) = 0;
    // A ring whose outer edge is `radius` and which is `thickness` pixels wide.
    virtual void StrokeCircle(float cx, float cy, float radius, float thickness, Color color) = 0;
    // UTF-8 text laid out in `rect` (wrapped at its width when the style asks for it).
    virtual void DrawText(std::string_view text, const Rect& rect, const TextStyle& style) = 0;
    // The size `text` takes in `style`, wrapped at `wrapWidth` pixels when the style wraps.
    virtual TextSize MeasureText(std::string_view text, const TextStyle& style, float wrapWidth);

    // Restricts drawing to `rect` intersected with the current clip, until the matching PopClip.
    virtual void PushClip(const Rect& rect) = 0;
    virtual void PopClip() = 0;

    // The renderer the frame loop draws with (a shared null renderer when none is set).
    static Renderer& Active();
    // Makes `renderer` the active one (null: back to the null renderer). The caller keeps it alive.
    static void SetActive(Renderer* renderer);
};

} // namespace engine
