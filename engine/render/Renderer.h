#pragma once

#include "engine/Math.h"
#include "engine/render/TextStyle.h"

#include <cstdint>
#include <string_view>
#include <vector>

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

// What one frame cost the backend. A draw call is a call that drew something (not empty, not fully
// transparent); its pixels are the screen area it covers inside the clip, counted again for every
// draw that covers them (the frame's clear counts as one screen).
struct RenderStats {
    int drawCalls = 0;
    double pixels = 0.0;
    int texturesCreated = 0;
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
    // Starts a frame whose first draw paints the whole screen opaquely: nothing is cleared.
    virtual void BeginCoveredFrame() { BeginFrame(Color::Black()); }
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

    // The screen layer: a picture of the whole screen kept from frame to frame. Inside a frame,
    // draws between BeginLayer and EndLayer go into it (cleared to opaque black) instead of the
    // screen; DrawLayer copies it onto the screen opaquely, as one draw of a screen. What it holds
    // is the caller's `content` key, 0 once it could not be made or the screen size differs from the one it was drawn
    // at.
    void BeginLayer();
    void EndLayer(std::uint64_t content);
    void DrawLayer();
    std::uint64_t LayerContent() const;
    // Kept for the caller of the layer from frame to frame: what it drew in the last frame.
    std::vector<std::uint64_t>& LayerHistory() { return layerHistory_; }

    // The figures of the last finished frame, and its pixels as a multiple of the screen.
    const RenderStats& LastFrameStats() const { return last_; }
    double LastFrameScreens() const;
    // Every texture this renderer made since it was created.
    std::uint64_t TexturesCreated() const { return texturesTotal_; }

    // The renderer the frame loop draws with (a shared null renderer when none is set).
    static Renderer& Active();
    // Makes `renderer` the active one (null: back to the null renderer). The caller keeps it alive.
    static void SetActive(Renderer* renderer);

protected:
    // Backends call these: StartStats in BeginFrame, FinishStats in EndFrame, CountDraw for every
    // call that draws (`bounds` on screen; `area` caps the pixels of shapes smaller than their
    // box), CountTexture for every texture made.
    void StartStats(int width, int height);
    void FinishStats();
    void CountDraw(const Rect& bounds, double area);
    void CountDraw(const Rect& bounds) { CountDraw(bounds, static_cast<double>(bounds.width) * bounds.height); }
    void CountTexture();
    // CountDraw for the shapes of the interface above, with the same early outs as the drawing.
    void CountSprite(const SpriteDraw& draw);
    void CountLine(float x0, float y0, float x1, float y1, float width);
    void CountCircle(float cx, float cy, float radius);
    void CountRing(float cx, float cy, float radius, float thickness);

    // Where a laid-out block of `width` x `height` pixels sits in `rect` for `alignment` (whole
    // pixels, so that glyphs stay crisp).
    static Rect TextBlock(const Rect& rect, TextAnchor alignment, int width, int height);

    // The backends' side of the screen layer (the null renderer draws nothing).
    virtual void OpenLayer() {}
    virtual bool CloseLayer() { return true; } // false: the draws went to the screen
    virtual void ShowLayer() {}

    // The clip stack shared by the backends (each entry already intersected with the one below).
    void PushClipRect(const Rect& rect);
    void PopClipRect();
    void ClearClips() { clips_.clear(); }
    const Rect* CurrentClip() const { return clips_.empty() ? nullptr : &clips_.back(); }

private:
    RenderStats current_;
    RenderStats last_;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    std::uint64_t texturesTotal_ = 0;
    std::uint64_t layerContent_ = 0;
    int layerWidth_ = 0;
    int layerHeight_ = 0;
    std::vector<std::uint64_t> layerHistory_;
    std::vector<Rect> clips_;
};

} // namespace engine
