/*
 * Draws a sprite in the world as one rectangle, nine border slices or a grid of tiles. Prepare
 * turns the transform into an origin and two axes on the screen and reports whether there is
 * anything to show. CoversScreen and Draw work from those stored values, so they are valid only
 * after a Prepare that returned true for the same view. Draw cuts the rectangle into pieces in
 * local units, and each piece is then placed on the screen through the axes.
 */
#include "engine/world/SpriteRenderer.h"

#include "engine/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRegistry.h"
#include "engine/world/WorldView.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

// Tiles shorter than this (world units) would make a storm of draws: the sprite is drawn once.
constexpr float kMinTile = 1e-3F;
// Keeps a size that is a whole number of tiles from growing a sliver tile through rounding.
constexpr float kTileSlack = 1e-4F;

// A length of 2.5 with tiles of 1 gives 3, the last one cut. A length of 3.00003 also gives 3,
// since the slack takes it below 3 before rounding up. The tile must be above zero, which the
// caller checks.
int TileCount(float length, float tile) { return std::max(1, static_cast<int>(std::ceil(length / tile - kTileSlack))); }

} // namespace

// A path that is not found clears the former sprite instead of keeping it.
bool SpriteRenderer::SetSprite(std::string_view path) {
    sprite_ = SpriteRegistry::Shared().Find(path);
    return sprite_ != nullptr;
}

// A false return leaves the screen values of an earlier call in place, so they must not be drawn
// from.
bool SpriteRenderer::Prepare(const WorldView& view) {
    if (color_.a <= 0.0F || size_.x <= 0.0F || size_.y <= 0.0F) {
        return false;
    }
    const Transform& transform = GetTransform();
    // The local unit axes in the world, as TransformPoint would give them, walking the parents once each.
    Vector2 origin = transform.Position().XY();
    Quaternion rotation = transform.Rotation();
    Vector3 scale = transform.LossyScale();
    Vector2 axisX = rotation.Rotate({scale.x, 0.0F, 0.0F}).XY();
    Vector2 axisY = rotation.Rotate({0.0F, scale.y, 0.0F}).XY();
    // Negating an axis mirrors about the pivot, not the centre: with pivot 0 and width 2, the
    // rectangle moves from 0..2 to -2..0.
    if (flipX_) {
        axisX = -axisX;
    }
    if (flipY_) {
        axisY = -axisY;
    }
    float left = -pivot_.x * size_.x;
    float bottom = -pivot_.y * size_.y;
    float right = left + size_.x;
    float top = bottom + size_.y;
    // All four corners are needed, because after a rotation any of them can be the outermost.
    WorldBounds bounds = WorldBounds::At(origin + axisX * left + axisY * bottom);
    bounds.Include(origin + axisX * right + axisY * bottom);
    bounds.Include(origin + axisX * left + axisY * top);
    bounds.Include(origin + axisX * right + axisY * top);
    if (!bounds.Overlaps(view.Visible())) {
        return false;
    }
    screenOrigin_ = view.ToScreen(origin);
    screenAxisX_ = view.ToScreenVector(axisX);
    screenAxisY_ = view.ToScreenVector(axisY);
    screenSize_ = {view.ScreenWidth(), view.ScreenHeight()};
    // A mirror is stored as a rotation plus a vertical flip. With flipX the screen axes may be
    // (-32, 0) and (0, -32): the angle is 180 and the determinant 1024, so mirrored. With both
    // flips they are (-32, 0) and (0, 32): the determinant is -1024, which leaves a plain half
    // turn.
    angle_ = std::atan2(screenAxisX_.y, screenAxisX_.x) * Rad2Deg;
    // On a y-down screen an unmirrored frame has a negative determinant.
    mirrored_ = screenAxisX_.x * screenAxisY_.y - screenAxisX_.y * screenAxisY_.x > 0.0F;
    return true;
}

// Errs towards false: a turned sprite is refused even if it would cover the screen. Without a
// sprite only the colour's alpha decides.
bool SpriteRenderer::CoversScreen() const {
    if (color_.a < 1.0F || (sprite_ != nullptr && !sprite_->IsOpaque()) || angle_ != 0.0F) {
        return false;
    }
    // Unturned, the rectangle spans these screen edges; a pixel of slack for the rounding of tiles.
    float x0 = screenOrigin_.x + screenAxisX_.x * (-pivot_.x * size_.x);
    float x1 = x0 + screenAxisX_.x * size_.x;
    float y0 = screenOrigin_.y + screenAxisY_.y * (-pivot_.y * size_.y);
    float y1 = y0 + screenAxisY_.y * size_.y;
    // The y axis usually points up the screen, so y1 can be the smaller edge; hence min and max. A
    // 1280 x 720 screen needs x from -1 to 1281 and y from -1 to 721.
    return std::min(x0, x1) <= -1.0F && std::max(x0, x1) >= screenSize_.x + 1.0F && std::min(y0, y1) <= -1.0F &&
           std::max(y0, y1) >= screenSize_.y + 1.0F;
}

// Calls visit with pieces in local units, y up, and their part of the sprite as fractions, v down.
// That is why a piece's lower edge y0 goes with v1.
template <typename Visit>
void SpriteRenderer::ForEachPiece(Visit visit) const {
    float x0 = -pivot_.x * size_.x;
    float y0 = -pivot_.y * size_.y;
    float x1 = x0 + size_.x;
    float y1 = y0 + size_.y;
    // A sliced sprite that fails any of these tests is drawn whole; the last one also guards the
    // divisions below.
    bool sliced = drawMode_ == SpriteDrawMode::Sliced && sprite_ != nullptr && !sprite_->Border().IsZero() &&
                  pixelsPerUnit_ > 0.0F;
    if (sliced) {
        const SpriteBorder& border = sprite_->Border();
        float w = static_cast<float>(sprite_->Width());
        float h = static_cast<float>(sprite_->Height());
        float left = static_cast<float>(border.left) / pixelsPerUnit_;
        float right = static_cast<float>(border.right) / pixelsPerUnit_;
        float bottom = static_cast<float>(border.bottom) / pixelsPerUnit_;
        float top = static_cast<float>(border.top) / pixelsPerUnit_;
        // Borders wider than the size shrink together.
        if (left + right > size_.x) {
            float shrink = size_.x / (left + right);
            left *= shrink;
            right *= shrink;
        }
        if (bottom + top > size_.y) {
            float shrink = size_.y / (bottom + top);
            bottom *= shrink;
            top *= shrink;
        }
        const std::array<float, 4> xs{x0, x0 + left, x1 - right, x1};
        const std::array<float, 4> ys{y0, y0 + bottom, y1 - top, y1};
        const std::array<float, 4> us{0.0F, static_cast<float>(border.left) / w,
                                      1.0F - static_cast<float>(border.right) / w, 1.0F};
        const std::array<float, 4> vs{1.0F, 1.0F - static_cast<float>(border.bottom) / h,
                                      static_cast<float>(border.top) / h, 0.0F};
        for (std::size_t row = 0; row < 3; ++row) {
            for (std::size_t column = 0; column < 3; ++column) {
                if (xs[column + 1] > xs[column] && ys[row + 1] > ys[row]) {
                    visit(Piece{xs[column], ys[row], xs[column + 1], ys[row + 1], us[column], vs[row + 1],
                                us[column + 1], vs[row]});
                }
            }
        }
        return;
    }
    if (drawMode_ == SpriteDrawMode::Tiled && tileSize_.x >= kMinTile && tileSize_.y >= kMinTile) {
        int columns = TileCount(size_.x, tileSize_.x);
        int rows = TileCount(size_.y, tileSize_.y);
        for (int row = 0; row < rows; ++row) {
            float ty0 = y0 + static_cast<float>(row) * tileSize_.y;
            float ty1 = std::min(y1, ty0 + tileSize_.y);
            // A cut tile shows the bottom of the sprite (v grows downwards).
            float v0 = 1.0F - (ty1 - ty0) / tileSize_.y;
            for (int column = 0; column < columns; ++column) {
                float tx0 = x0 + static_cast<float>(column) * tileSize_.x;
                float tx1 = std::min(x1, tx0 + tileSize_.x);
                // With tiles of 1 and a size of 2.5, the third column is 0.5 wide and shows u from
                // 0 to 0.5, the left half of the sprite.
                visit(Piece{tx0, ty0, tx1, ty1, 0.0F, v0, (tx1 - tx0) / tileSize_.x, 1.0F});
            }
        }
        return;
    }
    // Also reached by tiles that are too small and by slices without a border.
    visit(Piece{x0, y0, x1, y1, 0.0F, 0.0F, 1.0F, 1.0F});
}

void SpriteRenderer::Draw(Renderer& renderer) const {
    ForEachPiece([&](const Piece& piece) { DrawPiece(renderer, piece); });
}

void SpriteRenderer::DrawPiece(Renderer& renderer, const Piece& piece) const {
    float cx = (piece.x0 + piece.x1) * 0.5F;
    float cy = (piece.y0 + piece.y1) * 0.5F;
    Vector2 center = screenOrigin_ + screenAxisX_ * cx + screenAxisY_ * cy;
    float width = (piece.x1 - piece.x0) * screenAxisX_.Magnitude();
    float height = (piece.y1 - piece.y0) * screenAxisY_.Magnitude();
    // Half the diagonal reaches every corner at any angle, so one test serves turned pieces too: a
    // 6 x 8 piece has a reach of 5.
    float reach = 0.5F * std::sqrt(width * width + height * height);
    if (center.x + reach < 0.0F || center.y + reach < 0.0F || center.x - reach > screenSize_.x ||
        center.y - reach > screenSize_.y) {
        return;
    }
    SpriteDraw draw;
    draw.sprite = sprite_;
    draw.color = color_;
    // The slices were already cut above, so the renderer must not apply the border again.
    draw.useBorder = false;
    draw.source = Rect{piece.u0, piece.v0, piece.u1 - piece.u0, piece.v1 - piece.v0};
    draw.flipY = mirrored_;
    draw.rotation = angle_;
    if (angle_ == 0.0F && !mirrored_) {
        // Whole pixels at the edges, so that neighbouring tiles meet without seams.
        float left = std::round(center.x - width * 0.5F);
        // Edges are rounded, not sizes: tiles 10.4 wide starting at 0 have edges 0, 10 and 21, so
        // widths differ by a pixel but no gap opens.
        float top = std::round(center.y - height * 0.5F);
        draw.rect =
            Rect{left, top, std::round(center.x + width * 0.5F) - left, std::round(center.y + height * 0.5F) - top};
    } else {
        draw.rect = Rect{center.x - width * 0.5F, center.y - height * 0.5F, width, height};
    }
    renderer.DrawSprite(draw);
}

} // namespace engine
