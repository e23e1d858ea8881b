#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/SdlHandles.h"
#include "engine/render/TextCache.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Vertex;

namespace engine {

class FontLibrary;

// The drawing code shared by the window and the offscreen backends: both draw through an
// SDL_Renderer (window-backed or software surface-backed), so they make the same picture.
class SdlRenderer : public Renderer {
public:
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    int Width() const override;
    int Height() const override;

    void BeginFrame(Color clear) override;
    void BeginCoveredFrame() override;
    void EndFrame() override;
    void FillRect(const Rect& rect, Color color) override;
    void FillRoundedRect(const Rect& rect, float radius, Color color) override;
    void DrawSprite(const SpriteDraw& draw) override;
    void DrawLine(float x0, float y0, float x1, float y1, float width, Color color) override;
    void FillCircle(float cx, float cy, float radius, Color color) override;
    void StrokeCircle(float cx, float cy, float radius, float thickness, Color color) override;
    void DrawText(std::string_view text, const Rect& rect, const TextStyle& style) override;
    void PushClip(const Rect& rect) override;
    void PopClip() override;

    // The text textures of this renderer.
    TextCache& Texts() { return texts_; }

protected:
    // Takes ownership of `renderer` (not null).
    explicit SdlRenderer(SDL_Renderer* renderer);
    // Shows the finished frame (the window presents; the offscreen surface only flushes).
    virtual void Present() = 0;
    // Destroys the textures and the SDL renderer; derived classes call it before freeing the
    // window or surface the renderer draws to.
    void Shutdown();
    SDL_Renderer* Native() const { return renderer_; }

    void OpenLayer() override;
    bool CloseLayer() override;
    void ShowLayer() override;

private:
    struct SpriteTexture {
        TexturePtr texture;
        std::uint32_t version = 0;
    };

    SDL_Texture* TextureFor(const Sprite& sprite);
    void DrawSliced(SDL_Texture* texture, const Sprite& sprite, const Rect& rect, float borderScale);
    void DrawRadial(SDL_Texture* texture, const SpriteDraw& draw, float amount);
    void DrawTriangles(SDL_Texture* texture, int vertexCount, int indexCount);
    void ApplyClip();

    SDL_Renderer* renderer_;
    FontLibrary* fonts_;
    TexturePtr white_;
    TexturePtr circle_;
    int circleSize_ = 0;
    TextCache texts_;
    TexturePtr layer_;
    int layerWidth_ = 0;
    int layerHeight_ = 0;
    std::unordered_map<std::uint64_t, SpriteTexture> sprites_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

} // namespace engine
