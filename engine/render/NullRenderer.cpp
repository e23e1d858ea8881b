/*
 * Tallies draw calls and estimates painted pixels without painting. Each draw raises the counter
 * for its kind even when it would show nothing, and only visible shapes go on to the base class's
 * counting functions. A frame must begin before anything is drawn, since that resets the counters,
 * the frame size and the clip stack. Text sizes and sprite versions outlive the frame, so a
 * texture already seen is not counted afresh each time.
 */
#include "engine/render/NullRenderer.h"

#include "engine/render/DrawMath.h"
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

void NullRenderer::BeginCoveredFrame() {
    counts_ = {};
    StartStats(width_, height_);
}

// The background clear is charged as one full-screen draw, so an otherwise empty frame reads as
// 1.0 screens; a covered frame skips that charge.
void NullRenderer::BeginFrame(Color) {
    BeginCoveredFrame();
    CountDraw(Rect{0.0F, 0.0F, static_cast<float>(width_), static_cast<float>(height_)});
}

void NullRenderer::FillRect(const Rect& rect, Color color) {
    ++counts_.rects;
    if (!RectIsEmpty(rect) && color.a > 0.0F) {
        CountDraw(rect);
    }
}

void NullRenderer::FillRoundedRect(const Rect& rect, float, Color color) { FillRect(rect, color); }

void NullRenderer::DrawSprite(const SpriteDraw& draw) {
    ++counts_.sprites;
    CountSprite(draw);
    if (detailed_ && draw.sprite != nullptr && !RectIsEmpty(draw.rect) && draw.color.a > 0.0F) {
        // An existing entry is left alone here, so `made` marks a first sight. A sprite drawn at
        // versions 3, 3 and 4 counts two textures.
        auto [slot, made] = spriteVersions_.try_emplace(draw.sprite->Id(), draw.sprite->Version());
        if (made || slot->second != draw.sprite->Version()) {
            slot->second = draw.sprite->Version();
            CountTexture();
        }
    }
}

void NullRenderer::DrawLine(float x0, float y0, float x1, float y1, float width, Color color) {
    ++counts_.lines;
    if (color.a > 0.0F && width > 0.0F) {
        CountLine(x0, y0, x1, y1, width);
    }
}

void NullRenderer::FillCircle(float cx, float cy, float radius, Color color) {
    ++counts_.circles;
    if (radius > 0.0F && color.a > 0.0F) {
        CountCircle(cx, cy, radius);
    }
}

void NullRenderer::StrokeCircle(float cx, float cy, float radius, float thickness, Color color) {
    ++counts_.circles;
    if (radius <= 0.0F || thickness <= 0.0F || color.a <= 0.0F) {
        return;
    }
    // A stroke this thick leaves no hole: radius 5 with thickness 8 is a full disc.
    if (thickness >= radius) {
        CountCircle(cx, cy, radius);
    } else {
        CountRing(cx, cy, radius, thickness);
    }
}

void NullRenderer::DrawText(std::string_view text, const Rect& rect, const TextStyle& style) {
    ++counts_.texts;
    if (!detailed_ || text.empty() || style.color.a <= 0.0F) {
        return;
    }
    // The same key as the drawing backends' text cache, so the sizes are the textures' sizes.
    TextCache::Key key{text, std::clamp(static_cast<int>(std::lround(style.fontSize)), 1, 512), style.bold,
                       style.wrap ? std::max(1, static_cast<int>(std::floor(rect.width))) : 0,
                       HorizontalOf(style.alignment)};
    const TextCache::Entry* entry = sizes_.Find(key);
    if (entry == nullptr) {
        TextStyle measured = style;
        // Measured at the key's clamped size: a font size of 600 is laid out at 512.
        measured.fontSize = static_cast<float>(key.pixelSize);
        TextSize size = MeasureText(text, measured, rect.width);
        entry = sizes_.Insert(key, TextCache::Entry{nullptr, size.width, size.height});
        if (size.width > 0 && size.height > 0) {
            CountTexture();
        }
    }
    if (entry->width > 0 && entry->height > 0) {
        CountDraw(TextBlock(rect, style.alignment, entry->width, entry->height));
    }
}

} // namespace engine
