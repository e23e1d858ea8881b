#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/TextCache.h"

#include <cstdint>
#include <unordered_map>

namespace engine {

// Draws nothing: the backend of headless runs. It still has a size, so layout runs as usual, and
// it counts the calls of the current frame, so tests can see what would have been drawn. Its
// render statistics match the drawing backends' for the same frame; text pixels need the text
// laid out, so they (and the textures a drawing backend would make) are counted only when
// SetDetailedStats(true) asks for it.
class NullRenderer final : public Renderer {
public:
    struct DrawCounts {
        int sprites = 0;
        int rects = 0;
        int lines = 0;
        int circles = 0;
        int texts = 0;
    };

    explicit NullRenderer(int width = 1920, int height = 1080) : width_(width), height_(height) {}

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void SetSize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    // Lays out every text drawn (kept by text and style, as the drawing backends keep their text
    // textures) to count its pixels, and counts the textures a drawing backend would make.
    void SetDetailedStats(bool detailed) { detailed_ = detailed; }

    // Since the last BeginFrame.
    const DrawCounts& Counts() const { return counts_; }

    void BeginFrame(Color) override;
    void BeginCoveredFrame() override;
    void EndFrame() override { FinishStats(); }
    void FillRect(const Rect& rect, Color color) override;
    void FillRoundedRect(const Rect& rect, float radius, Color color) override;
    void DrawSprite(const SpriteDraw& draw) override;
    void DrawLine(float x0, float y0, float x1, float y1, float width, Color color) override;
    void FillCircle(float cx, float cy, float radius, Color color) override;
    void StrokeCircle(float cx, float cy, float radius, float thickness, Color color) override;
    void DrawText(std::string_view text, const Rect& rect, const TextStyle& style) override;
    void PushClip(const Rect& rect) override { PushClipRect(rect); }
    void PopClip() override { PopClipRect(); }

private:
    int width_;
    int height_;
    bool detailed_ = false;
    DrawCounts counts_;
    TextCache sizes_;
    std::unordered_map<std::uint64_t, std::uint32_t> spriteVersions_;
};

} // namespace engine
