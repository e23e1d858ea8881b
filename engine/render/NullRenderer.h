#pragma once

#include "engine/render/Renderer.h"

namespace engine {

// Draws nothing: the backend of headless runs. It still has a size, so layout runs as usual, and
// it counts the calls of the current frame, so tests can see what would have been drawn.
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

    // Since the last BeginFrame.
    const DrawCounts& Counts() const { return counts_; }

    void BeginFrame(Color) override { counts_ = {}; }
    void EndFrame() override {}
    void FillRect(const Rect&, Color) override { ++counts_.rects; }
    void FillRoundedRect(const Rect&, float, Color) override { ++counts_.rects; }
    void DrawSprite(const SpriteDraw&) override { ++counts_.sprites; }
    void DrawLine(float, float, float, float, float, Color) override { ++counts_.lines; }
    void FillCircle(float, float, float, Color) override { ++counts_.circles; }
    void StrokeCircle(float, float, float, float, Color) override { ++counts_.circles; }
    void DrawText(std::string_view, const Rect&, const TextStyle&) override { ++counts_.texts; }
    void PushClip(const Rect&) override {}
    void PopClip() override {}

private:
    int width_;
    int height_;
    DrawCounts counts_;
};

} // namespace engine
