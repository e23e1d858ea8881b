#pragma once

#include "engine/Math.h"
#include "engine/world/WorldRenderer.h"

#include <string_view>

namespace engine {

class Sprite;

// Simple stretches the sprite over the size; Sliced keeps its border (nine patch) at
// `PixelsPerUnit`; Tiled repeats it every `TileSize` units from the bottom-left corner, cutting
// the last tile of each row and column.
enum class SpriteDrawMode { Simple, Sliced, Tiled };

// A sprite in the world: `Size` world units at the object's position, placed by its pivot,
// turned with the object's rotation and scaled by its scale. Without a sprite it draws a plain
// quad of its colour.
class SpriteRenderer final : public WorldRenderer {
public:
    static constexpr float DefaultPixelsPerUnit = 100.0F;

    const Sprite* GetSprite() const { return sprite_; }
    void SetSprite(const Sprite* sprite) { sprite_ = sprite; }
    // The sprite of the shared registry at exactly `path`; false (and no sprite) when missing.
    bool SetSprite(std::string_view path);

    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    Vector2 Size() const { return size_; }
    void SetSize(Vector2 size) { size_ = size; }
    // Fractions of the size, (0, 0) the bottom-left corner, (0.5, 0.5) the centre.
    Vector2 Pivot() const { return pivot_; }
    void SetPivot(Vector2 pivot) { pivot_ = pivot; }
    // Mirrors the drawing about the pivot.
    bool FlipX() const { return flipX_; }
    void SetFlipX(bool flip) { flipX_ = flip; }
    bool FlipY() const { return flipY_; }
    void SetFlipY(bool flip) { flipY_ = flip; }
    SpriteDrawMode DrawMode() const { return drawMode_; }
    void SetDrawMode(SpriteDrawMode mode) { drawMode_ = mode; }
    // World units of one repeat in Tiled mode.
    Vector2 TileSize() const { return tileSize_; }
    void SetTileSize(Vector2 size) { tileSize_ = size; }
    // Sprite pixels per world unit of the border in Sliced mode.
    float PixelsPerUnit() const { return pixelsPerUnit_; }
    void SetPixelsPerUnit(float pixels) { pixelsPerUnit_ = pixels; }

    bool Prepare(const WorldView& view) override;
    bool CoversScreen() const override;
    void Draw(Renderer& renderer) const override;

private:
    // A part of the local rectangle (y up) and the part of the sprite it shows (v down).
    struct Piece {
        float x0, y0, x1, y1;
        float u0, v0, u1, v1;
    };
    template <typename Visit>
    void ForEachPiece(Visit visit) const;
    void DrawPiece(Renderer& renderer, const Piece& piece) const;

    const Sprite* sprite_ = nullptr;
    Color color_ = Color::White();
    Vector2 size_{1.0F, 1.0F};
    Vector2 pivot_{0.5F, 0.5F};
    bool flipX_ = false;
    bool flipY_ = false;
    SpriteDrawMode drawMode_ = SpriteDrawMode::Simple;
    Vector2 tileSize_{1.0F, 1.0F};
    float pixelsPerUnit_ = DefaultPixelsPerUnit;

    // This frame's screen geometry: the pivot and the screen vectors of one local unit along x and y.
    Vector2 screenOrigin_;
    Vector2 screenAxisX_;
    Vector2 screenAxisY_;
    Vector2 screenSize_;
    float angle_ = 0.0F;
    bool mirrored_ = false;
};

} // namespace engine
