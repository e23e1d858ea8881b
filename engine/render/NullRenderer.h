#pragma once

#include "engine/render/Renderer.h"

namespace engine {

// Draws nothing: the backend of headless runs. It still has a size, so layout runs as usual.
class NullRenderer final : public Renderer {
public:
    explicit NullRenderer(int width = 1920, int height = 1080) : width_(width), height_(height) {}

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void SetSize(int width, int height) {
        width_ = width;
        height_ = height;
    }

    void BeginFrame(Color) override {}
    void EndFrame() override {}
    void FillRect(const Rect&, Color) override {}
    void FillRoundedRect(const Rect&, float, Color) override {}
    void DrawSprite(const SpriteDraw&) override {}
    void DrawLine(float, float, float, float, float, Color) override {}
    void FillCircle(float, float, float, Color) override {}
    void StrokeCircle(float, float, float, float, Color) override {}
    void DrawText(std::string_view, const Rect&, const TextStyle&) override {}
    void PushClip(const Rect&) override {}
    void PopClip() override {}

private:
    int width_;
    int height_;
};

} // namespace engine
