/*
 * Fills a draw request for a sprite or plain quad from the element's frame, and tells when the
 * image hides everything behind it.
 */
#include "engine/ui/Image.h"

#include "engine/render/DrawMath.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRegistry.h"
#include "engine/ui/UiLayout.h"

#include <algorithm>

namespace engine {

bool Image::SetSprite(std::string_view path) {
    SpriteRegistry& registry = SpriteRegistry::Shared();
    // The placeholder is stored even on failure, so a wrong path draws it instead of a plain quad.
    sprite_ = registry.FindOrMissing(path);
    return !registry.IsMissing(sprite_);
}

void Image::SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0F, 1.0F); }

void Image::Draw(Renderer& renderer, const UiFrame& frame, float alpha) const {
    SpriteDraw draw;
    draw.sprite = sprite_;
    draw.rect = frame.ScreenRect();
    draw.color = WithAlphaScaled(GetColor(), alpha);
    draw.rotation = frame.rotation;
    draw.pivotX = frame.pivot.x;
    // The two pivots count height from opposite edges: 0.25 becomes 0.75.
    draw.pivotY = 1.0F - frame.pivot.y;
    if (type_ == ImageType::Filled) {
        draw.fillMethod = fillMethod_ == FillMethod::None ? FillMethod::Horizontal : fillMethod_;
        draw.fillAmount = fillAmount_;
        draw.fillOrigin = fillOrigin_;
        draw.fillClockwise = fillClockwise_;
    }
    // Borders are in canvas units, like the reference resolution.
    draw.borderScale = frame.PixelScale();
    renderer.DrawSprite(draw);
}

bool Image::Covers(const UiFrame& frame, float alpha, const Rect& screen) const {
    // Any rotation gives false, even if the image would still cover the screen. No sprite counts
    // as opaque.
    if (frame.rotation != 0.0F || alpha < 1.0F || GetColor().a < 1.0F || (sprite_ != nullptr && !sprite_->IsOpaque())) {
        return false;
    }
    if (type_ == ImageType::Filled && fillAmount_ < 1.0F) {
        return false;
    }
    Rect rect = frame.ScreenRect();
    // Touching edges count as covered. A 1920 wide image at x = -10 ends at 1910 and fails on a
    // 1920 wide screen.
    return rect.x <= screen.x && rect.y <= screen.y && RectRight(rect) >= RectRight(screen) &&
           RectBottom(rect) >= RectBottom(screen);
}

} // namespace engine
