#pragma once

#include "engine/Math.h"

namespace engine {

// Where a text block sits inside its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };

constexpr HorizontalAlignment HorizontalOf(TextAnchor anchor) {
    return static_cast<HorizontalAlignment>(static_cast<int>(anchor) % 3);
}
constexpr VerticalAlignment VerticalOf(TextAnchor anchor) {
    return static_cast<VerticalAlignment>(static_cast<int>(anchor) / 3);
}

// How a text is drawn: size in screen pixels (the em size), colour with alpha, weight,
// alignment in its rectangle and whether it wraps at the rectangle's width.
struct TextStyle {
    float fontSize = 32.0F;
    Color color = Color::White();
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = false;
};

// The pixel size of a laid-out text block.
struct TextSize {
    int width = 0;
    int height = 0;

    constexpr bool operator==(const TextSize&) const = default;
};

} // namespace engine
