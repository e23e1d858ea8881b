/*
 * Turns a string and its style into lines that fit a screen rectangle, and draws them. Draw asks
 * LayoutIn for the lines, which are measured in screen pixels and kept in cache_ while the
 * compared inputs stay equal. It then hands the joined lines to the renderer, shifted and clipped
 * if a scrolled line is wider than its box. PreferredSize works apart from this, in canvas units
 * and without the cache.
 */
#include "engine/ui/Text.h"

#include "engine/render/DrawMath.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {

Vector2 Text::PreferredSize(float wrapWidth) const {
    // Zero tells Measure not to wrap, so a positive width below 1 is raised to 1 instead of
    // rounding down to 0.
    int wrap = wrap_ && wrapWidth > 0.0F ? std::max(1, static_cast<int>(std::floor(wrapWidth))) : 0;
    TextSize size = FontLibrary::Shared().Measure(text_, static_cast<int>(std::lround(fontSize_)), bold_, wrap);
    return Vector2(static_cast<float>(size.width), static_cast<float>(size.height));
}

// The returned reference points into cache_, so a later call that lays out again overwrites what
// it shows.
const TextLayout& Text::LayoutIn(const UiFrame& frame) const {
    const float scale = frame.PixelScale();
    const Rect box = frame.ScreenRect();
    const int pixelSize = std::clamp(static_cast<int>(std::lround(fontSize_ * scale)), 1, 512);
    // The upper bound keeps the least size from exceeding the font size. With size 32, no least
    // size set and scale 1.5, the range is 29 to 48 pixels.
    const int minPixelSize = std::clamp(static_cast<int>(std::lround(MinFontSize() * scale)), 1, pixelSize);
    const int boxWidth = std::max(1, static_cast<int>(std::floor(box.width)));
    const int boxHeight = std::max(1, static_cast<int>(std::floor(box.height)));
    // A scroll of 0 or more turns fitting off, because a scrolled line keeps its size and runs
    // past the box.
    const bool fitted = bestFit_ && scroll_ < 0.0F;
    Cache& c = cache_;
    if (c.valid && c.text == text_ && c.pixelSize == pixelSize && c.minPixelSize == minPixelSize &&
        c.boxWidth == boxWidth && c.boxHeight == boxHeight && c.bold == bold_ && c.wrap == wrap_ &&
        c.bestFit == fitted) {
        return c.layout;
    }
    FontLibrary& fonts = FontLibrary::Shared();
    FittedText& laid = c.fitted;
    if (fitted) {
        fonts.FitInto(laid, text_, pixelSize, minPixelSize, bold_, boxWidth, boxHeight, wrap_);
    } else {
        laid.pixelSize = pixelSize;
        laid.shrunk = false;
        laid.cut = false;
        laid.lines = fonts.WrapLines(text_, pixelSize, bold_, wrap_ && scroll_ < 0.0F ? boxWidth : 0);
        TextSize size = fonts.Measure(text_, pixelSize, bold_, wrap_ && scroll_ < 0.0F ? boxWidth : 0);
        laid.width = size.width;
        laid.height = size.height;
    }
    c.valid = true;
    c.text = text_;
    c.pixelSize = pixelSize;
    c.minPixelSize = minPixelSize;
    c.boxWidth = boxWidth;
    c.boxHeight = boxHeight;
    c.bold = bold_;
    c.wrap = wrap_;
    c.bestFit = fitted;
    c.layout.fontSize = static_cast<float>(laid.pixelSize);
    c.layout.size = Vector2(static_cast<float>(laid.width), static_cast<float>(laid.height));
    c.layout.shrunk = laid.shrunk;
    c.layout.cut = laid.cut;
    c.layout.lines = laid.lines; // assigned over the old lines, keeping their memory
    c.joined.clear();
    // Joined with newlines so that Draw can pass one string with the chosen breaks already in it.
    for (std::size_t i = 0; i < c.layout.lines.size(); ++i) {
        if (i > 0) {
            c.joined += '\n';
        }
        c.joined += c.layout.lines[i];
    }
    return c.layout;
}

void Text::Draw(Renderer& renderer, const UiFrame& frame, float alpha) const {
    if (text_.empty()) {
        return;
    }
    TextStyle style;
    style.fontSize = fontSize_ * frame.PixelScale();
    style.color = WithAlphaScaled(GetColor(), alpha);
    style.bold = bold_;
    style.alignment = alignment_;
    // The laid-out lines are already broken, and wrapping again could split them differently.
    // Without fonts there is no layout, so the renderer wraps the raw text itself.
    style.wrap = false;
    const Rect box = frame.ScreenRect();
    if (!FontLibrary::Shared().IsAvailable()) {
        style.wrap = wrap_;
        renderer.DrawText(text_, box, style);
        return;
    }
    const TextLayout& layout = LayoutIn(frame);
    style.fontSize = layout.fontSize;
    if (scroll_ >= 0.0F && layout.size.x > box.width) {
        // Wider than its box: from the left edge, shifted by the scroll, and clipped.
        const auto vertical = static_cast<int>(VerticalOf(alignment_));
        // Keeps the vertical row but picks its left column, which relies on TextAnchor listing
        // three columns per row, left first: row 1 becomes value 3.
        style.alignment = static_cast<TextAnchor>(vertical * 3);
        Rect shifted = box;
        shifted.x -= scroll_ * frame.PixelScale();
        shifted.width = std::max(box.width, layout.size.x);
        renderer.PushClip(box);
        renderer.DrawText(cache_.joined, shifted, style);
        renderer.PopClip();
        return;
    }
    renderer.DrawText(cache_.joined, box, style);
}

} // namespace engine
