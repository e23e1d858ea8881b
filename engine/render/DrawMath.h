#pragma once

#include "engine/Math.h"

#include <algorithm>
#include <cstdint>

namespace engine {

// Small helpers of the drawing code on the engine's Color and Rect (screen rects: origin top-left,
// y down).

// A 0..1 channel as 0..255, clamped and rounded.
constexpr std::uint8_t ChannelToByte(float channel) {
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): never negative after the clamp, and lround is not constexpr
    return static_cast<std::uint8_t>(std::clamp(channel, 0.0F, 1.0F) * 255.0F + 0.5F);
}

// The colour with its alpha multiplied by `factor`.
constexpr Color WithAlphaScaled(Color color, float factor) {
    return Color{color.r, color.g, color.b, color.a * factor};
}

// Channel-wise product (tinting).
constexpr Color Tint(Color a, Color b) { return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

constexpr float RectRight(const Rect& r) { return r.x + r.width; }
constexpr float RectBottom(const Rect& r) { return r.y + r.height; }
constexpr bool RectIsEmpty(const Rect& r) { return r.width <= 0.0F || r.height <= 0.0F; }

// The overlap of two rectangles; zero-sized when they do not meet.
constexpr Rect IntersectRects(const Rect& a, const Rect& b) {
    float left = std::max(a.x, b.x);
    float top = std::max(a.y, b.y);
    float right = std::min(RectRight(a), RectRight(b));
    float bottom = std::min(RectBottom(a), RectBottom(b));
    if (right <= left || bottom <= top) {
        return Rect{left, top, 0.0F, 0.0F};
    }
    return Rect{left, top, right - left, bottom - top};
}

} // namespace engine
