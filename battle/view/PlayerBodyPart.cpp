/*
 * Applies colour and opacity to whichever of a sprite and a text sits on the same object. Start
 * looks both up and records the defaults; until it has run, both pointers are null and the setters
 * change nothing.
 */
#include "battle/view/PlayerBodyPart.h"

#include "engine/world/SpriteRenderer.h"
#include "engine/world/TextMesh.h"

void PlayerBodyPart::Start() {
    spriteRenderer_ = GetComponent<engine::SpriteRenderer>();
    textMeshRenderer_ = GetComponent<engine::TextMesh>();
    if (spriteRenderer_ != nullptr) {
        defaultColor_ = spriteRenderer_->GetColor();
        defaultOpacity_ = defaultColor_.a;
    }
    if (textMeshRenderer_ != nullptr) {
        // Overwrites the sprite's defaults when both are present.
        defaultColor_ = textMeshRenderer_->GetColor();
        defaultOpacity_ = defaultColor_.a;
    }
}

void PlayerBodyPart::SetOpacity(float opacity) {
    if (spriteRenderer_ != nullptr) {
        engine::Color c = spriteRenderer_->GetColor();
        // Replaces the alpha outright and keeps the current tint; it is not multiplied by the
        // default opacity.
        c.a = opacity;
        spriteRenderer_->SetColor(c);
    }
    if (textMeshRenderer_ != nullptr) {
        engine::Color c = textMeshRenderer_->GetColor();
        c.a = opacity;
        textMeshRenderer_->SetColor(c);
    }
}

void PlayerBodyPart::SetColor(engine::Color color) {
    if (spriteRenderer_ != nullptr) {
        spriteRenderer_->SetColor(color);
    }
    if (textMeshRenderer_ != nullptr) {
        textMeshRenderer_->SetColor(color);
    }
}
