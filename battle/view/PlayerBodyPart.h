#pragma once

#include "battle/view/BodyPartType.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class SpriteRenderer;
class TextMesh;
} // namespace engine

// A tagged sprite or text of a bug whose colour and opacity the player changes (hits, invisibility).
class PlayerBodyPart final : public engine::Component {
public:
    BodyPartType bodyPartType = BodyPartType::None;

    // Defaults from the sprite, then from the text when there is one.
    void Start() override;

    void SetOpacity(float opacity);
    void SetColor(engine::Color color);

    float DefaultOpacity() const { return defaultOpacity_; }
    void SetDefaultOpacity(float opacity) { defaultOpacity_ = opacity; }
    engine::Color DefaultColor() const { return defaultColor_; }
    void SetDefaultColor(engine::Color color) { defaultColor_ = color; }

private:
    engine::SpriteRenderer* spriteRenderer_ = nullptr;
    engine::TextMesh* textMeshRenderer_ = nullptr;
    float defaultOpacity_ = 1.0F;
    engine::Color defaultColor_ = engine::Color::White();
};
