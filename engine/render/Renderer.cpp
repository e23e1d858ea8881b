/*
 * Keeps the bookkeeping that backends share: frame statistics, the clip stack, the cached layer's
 * validity and the active renderer. Starting a frame clears the running figures, each counted
 * shape adds an estimate cut to the frame and the current clip, and finishing publishes the sum as
 * the last frame's. Pixels come from geometry alone, so overlapping draws add up and a frame can
 * exceed one screen.
 */
#include "engine/render/Renderer.h"

#include "engine/render/DrawMath.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/NullRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

Renderer*& ActiveSlot() {
    static Renderer* active = nullptr;
    return active;
}

constexpr std::size_t kClipDepth = 32;

} // namespace

double Renderer::LastFrameScreens() const {
    double screen = static_cast<double>(frameWidth_) * frameHeight_;
    return screen > 0.0 ? last_.pixels / screen : 0.0;
}

void Renderer::StartStats(int width, int height) {
    current_ = {};
    frameWidth_ = width;
    frameHeight_ = height;
    clips_.clear();
    // Reserved ahead so that clips nested up to this depth are pushed without allocating.
    clips_.reserve(kClipDepth);
}

// The content id is dropped before drawing starts and set again only when closing succeeds, so a
// half-drawn layer reads as 0, meaning no content.
void Renderer::BeginLayer() {
    layerContent_ = 0;
    layerWidth_ = frameWidth_;
    layerHeight_ = frameHeight_;
    OpenLayer();
}

void Renderer::EndLayer(std::uint64_t content) { layerContent_ = CloseLayer() ? content : 0; }

void Renderer::DrawLayer() {
    CountDraw(Rect{0.0F, 0.0F, static_cast<float>(frameWidth_), static_cast<float>(frameHeight_)});
    ShowLayer();
}

// A layer made at 1920x1080 reads as 0 once the frame is 1280x720, since its picture no longer
// matches the screen.
std::uint64_t Renderer::LayerContent() const {
    return layerWidth_ == frameWidth_ && layerHeight_ == frameHeight_ ? layerContent_ : 0;
}

void Renderer::FinishStats() { last_ = current_; }

// `area` caps the pixels of a shape that fills less than its bounds. A 100x100 box half off the
// left edge shows 5000 pixels; with an area of 3000, 3000 are counted. A draw clipped away
// entirely still counts as a call.
void Renderer::CountDraw(const Rect& bounds, double area) {
    ++current_.drawCalls;
    Rect visible =
        IntersectRects(bounds, Rect{0.0F, 0.0F, static_cast<float>(frameWidth_), static_cast<float>(frameHeight_)});
    if (const Rect* clip = CurrentClip()) {
        visible = IntersectRects(visible, *clip);
    }
    double shown = static_cast<double>(visible.width) * visible.height;
    current_.pixels += std::max(0.0, std::min(shown, area));
}

void Renderer::CountTexture() {
    ++current_.texturesCreated;
    ++texturesTotal_;
}

void Renderer::CountSprite(const SpriteDraw& draw) {
    float amount = std::clamp(draw.fillAmount, 0.0F, 1.0F);
    if (RectIsEmpty(draw.rect) || draw.color.a <= 0.0F || (draw.fillMethod != FillMethod::None && amount <= 0.0F)) {
        return;
    }
    double area = static_cast<double>(draw.rect.width) * draw.rect.height;
    if (draw.fillMethod != FillMethod::None) {
        area *= amount;
    }
    if (draw.rotation == 0.0F) {
        Rect shown = draw.rect;
        if (draw.fillMethod == FillMethod::Horizontal) {
            shown.width *= amount;
            // Origin 1 keeps the right edge fixed: x 100, width 200 and amount 0.25 show 50 pixels
            // starting at 250.
            if (draw.fillOrigin == 1) {
                shown.x = RectRight(draw.rect) - shown.width;
            }
        }
        CountDraw(shown, area);
        return;
    }
    // The box of the turned rectangle.
    float radians = draw.rotation * std::numbers::pi_v<float> / 180.0F;
    // Absolute values, since the box size does not depend on the direction of the turn: 100x20
    // turned by 90 degrees needs about 20x100.
    float c = std::abs(std::cos(radians));
    float s = std::abs(std::sin(radians));
    float w = draw.rect.width * c + draw.rect.height * s;
    float h = draw.rect.width * s + draw.rect.height * c;
    float px = draw.rect.x + draw.pivotX * draw.rect.width;
    float py = draw.rect.y + draw.pivotY * draw.rect.height;
    // The centre relative to the pivot, turned below with the signed angle. For a 100x20 rectangle
    // at the origin, pivot 0,0 and 90 degrees, (50, 10) lands at (-10, 50).
    float cx = draw.rect.x + draw.rect.width * 0.5F - px;
    float cy = draw.rect.y + draw.rect.height * 0.5F - py;
    float sn = std::sin(radians);
    float cs = std::cos(radians);
    float centerX = px + cx * cs - cy * sn;
    float centerY = py + cx * sn + cy * cs;
    CountDraw(Rect{centerX - w * 0.5F, centerY - h * 0.5F, w, h}, area);
}

void Renderer::CountLine(float x0, float y0, float x1, float y1, float width) {
    float half = std::max(width, 1.0F) * 0.5F;
    Rect box{std::min(x0, x1) - half, std::min(y0, y1) - half, std::abs(x1 - x0) + 2.0F * half,
             std::abs(y1 - y0) + 2.0F * half};
    double length = std::hypot(static_cast<double>(x1 - x0), static_cast<double>(y1 - y0));
    // From (0, 0) to (30, 40) at width 2 this gives 50 * 2 = 100 pixels, not the 1344 of the box.
    // The minimum of 1 keeps a zero-length line counted.
    CountDraw(box, std::max(length, 1.0) * std::max(width, 1.0F));
}

void Renderer::CountCircle(float cx, float cy, float radius) {
    CountDraw(Rect{cx - radius, cy - radius, radius * 2.0F, radius * 2.0F});
}

void Renderer::CountRing(float cx, float cy, float radius, float thickness) {
    // Clamped at zero because squaring a negative inner radius would cut out a hole. Radius 10 and
    // thickness 2 give pi * (100 - 64), about 113 pixels.
    double inner = std::max(0.0F, radius - thickness);
    double ring = std::numbers::pi * (static_cast<double>(radius) * radius - inner * inner);
    CountDraw(Rect{cx - radius, cy - radius, radius * 2.0F, radius * 2.0F}, ring);
}

Rect Renderer::TextBlock(const Rect& rect, TextAnchor alignment, int width, int height) {
    float w = static_cast<float>(width);
    float h = static_cast<float>(height);
    float x = rect.x;
    switch (HorizontalOf(alignment)) {
    case HorizontalAlignment::Left:
        break;
    case HorizontalAlignment::Center:
        x = rect.x + (rect.width - w) * 0.5F;
        break;
    case HorizontalAlignment::Right:
        x = RectRight(rect) - w;
        break;
    }
    float y = rect.y;
    switch (VerticalOf(alignment)) {
    case VerticalAlignment::Top:
        break;
    case VerticalAlignment::Middle:
        y = rect.y + (rect.height - h) * 0.5F;
        break;
    case VerticalAlignment::Bottom:
        y = RectBottom(rect) - h;
        break;
    }
    // Floored to whole pixels, negatives downwards: a block 101 wide centred in 100 at x 0 starts
    // at -1, not -0.5.
    return Rect{std::floor(x), std::floor(y), w, h};
}

void Renderer::PushClipRect(const Rect& rect) {
    // Each entry is already cut to the one below, so the top alone is the whole clip and popping
    // restores the outer one.
    clips_.push_back(clips_.empty() ? rect : IntersectRects(clips_.back(), rect));
}

void Renderer::PopClipRect() {
    if (!clips_.empty()) {
        clips_.pop_back();
    }
}

TextSize Renderer::MeasureText(std::string_view text, const TextStyle& style, float wrapWidth) {
    int pixelSize = static_cast<int>(std::lround(style.fontSize));
    // Zero turns wrapping off, so a wrapped box narrower than one pixel is raised to 1.
    int wrap = style.wrap ? std::max(1, static_cast<int>(std::floor(wrapWidth))) : 0;
    return FontLibrary::Shared().Measure(text, pixelSize, style.bold, wrap);
}

Renderer& Renderer::Active() {
    static NullRenderer fallback;
    Renderer* active = ActiveSlot();
    return active != nullptr ? *active : fallback;
}

// The slot only borrows the renderer: it must be reset before that renderer is destroyed. Null
// brings back the fallback.
void Renderer::SetActive(Renderer* renderer) { ActiveSlot() = renderer; }

} // namespace engine
