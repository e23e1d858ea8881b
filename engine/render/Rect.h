#pragma once

#include <algorithm>

namespace engine {

// An axis-aligned rectangle in screen pixels: origin at the top-left, y grows downwards.
struct Rect {
    float x = 0.0F;
    float y = 0.0F;
    float width = 0.0F;
    float height = 0.0F;

    constexpr float Left() const { return x; }
    constexpr float Top() const { return y; }
    constexpr float Right() const { return x + width; }
    constexpr float Bottom() const { return y + height; }
    constexpr float CenterX() const { return x + width * 0.5F; }
    constexpr float CenterY() const { return y + height * 0.5F; }
    constexpr bool IsEmpty() const { return width <= 0.0F || height <= 0.0F; }

    // True when the point lies inside (left and top edges inclusive, right and bottom exclusive).
    constexpr bool Contains(float px, float py) const { return px >= x && py >= y && px < Right() && py < Bottom(); }

    // The overlap of two rectangles; empty (zero size) when they do not meet.
    static constexpr Rect Intersect(const Rect& a, const Rect& b) {
        float left = std::max(a.x, b.x);
        float top = std::max(a.y, b.y);
        float right = std::min(a.Right(), b.Right());
        float bottom = std::min(a.Bottom(), b.Bottom());
        if (right <= left || bottom <= top) {
            return Rect{left, top, 0.0F, 0.0F};
        }
        return Rect{left, top, right - left, bottom - top};
    }

    constexpr bool operator==(const Rect&) const = default;
};

} // namespace engine
