#pragma once

#include "engine/Math.h"
#include "engine/render/TextStyle.h"
#include "engine/world/WorldRenderer.h"

#include <string>

namespace engine {

// Text in the world (labels, floating numbers): `CharacterSize` world units per em, its
// anchor at the object's position. It follows the object's position only: text stays upright
// and its size does not follow the object's scale.
class TextMesh final : public WorldRenderer {
public:
    static constexpr float DefaultCharacterSize = 0.5F;

    const std::string& Text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    float CharacterSize() const { return characterSize_; }
    void SetCharacterSize(float size) { characterSize_ = size; }
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    // Which point of the text block sits at the object's position.
    TextAnchor Anchor() const { return anchor_; }
    void SetAnchor(TextAnchor anchor) { anchor_ = anchor; }
    bool Bold() const { return bold_; }
    void SetBold(bool bold) { bold_ = bold; }

    bool Prepare(const WorldView& view) override;
    void Draw(Renderer& renderer) const override;

private:
    std::string text_;
    float characterSize_ = DefaultCharacterSize;
    Color color_ = Color::White();
    TextAnchor anchor_ = TextAnchor::MiddleCenter;
    bool bold_ = false;

    Vector2 screenAnchor_;
    float pixelSize_ = 0.0F;
};

} // namespace engine
