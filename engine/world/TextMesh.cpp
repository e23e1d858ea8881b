#include "engine/world/TextMesh.h"

#include "engine/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/world/WorldView.h"

#include <algorithm>

namespace engine {

bool TextMesh::Prepare(const WorldView& view) {
    if (text_.empty() || color_.a <= 0.0F || characterSize_ <= 0.0F) {
        return false;
    }
    Vector2 anchor = GetTransform().Position().XY();
    // A bound without laying the text out: no glyph is wider than 1.5 em, every character takes at
    // least one byte, and no line is taller than 1.5 em.
    float lines = 1.0F + static_cast<float>(std::count(text_.begin(), text_.end(), '\n'));
    float reach = characterSize_ * 1.5F * std::max(static_cast<float>(text_.size()), lines);
    if (!WorldBounds::At(anchor).Grown(reach).Overlaps(view.Visible())) {
        return false;
    }
    screenAnchor_ = view.ToScreen(anchor);
    pixelSize_ = characterSize_ * view.PixelsPerUnit();
    return pixelSize_ >= 1.0F;
}

void TextMesh::Draw(Renderer& renderer) const {
    TextStyle style;
    style.fontSize = pixelSize_;
    style.color = color_;
    style.bold = bold_;
    style.alignment = anchor_;
    // An empty rectangle at the anchor: the alignment puts the block's anchor point on it.
    renderer.DrawText(text_, Rect{screenAnchor_.x, screenAnchor_.y, 0.0F, 0.0F}, style);
}

} // namespace engine
