/*
 * Derives a state from the interactable switch, the canvas groups and a count of held pointers,
 * then tints the target graphic to match. ApplyTint does nothing while the state is already shown,
 * so code that changes colours or target must clear tinted_ first.
 */
#include "engine/ui/Selectable.h"

#include "engine/render/DrawMath.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::SetInteractable(bool value) {
    interactable_ = value;
    if (!value) {
        // Forgets held pointers, so switching back on does not show a press begun earlier.
        pressedPointers_ = 0;
    }
    RefreshTint();
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::IsInteractable(GetSceneObject()); }

void Selectable::SetTargetGraphic(Graphic* graphic) {
    // Gives the old graphic its own colour back before the new base is read. Setting the same
    // graphic again therefore does not stack one tint on another.
    if (Graphic* old = target_.Get(); old != nullptr && tinted_) {
        old->SetColor(baseColor_);
    }
    target_ = Handle<Graphic>(graphic);
    tinted_ = false;
    if (graphic != nullptr) {
        baseColor_ = graphic->GetColor();
    }
    RefreshTint();
}

void Selectable::SetColors(const ColorBlock& colors) {
    colors_ = colors;
    tinted_ = false;
    RefreshTint();
}

Selectable::State Selectable::CurrentState() const {
    if (!IsInteractable()) {
        return State::Disabled;
    }
    return pressedPointers_ > 0 ? State::Pressed : State::Normal;
}

void Selectable::RefreshTint() { ApplyTint(CurrentState()); }

void Selectable::ApplyTint(State state) {
    Graphic* graphic = target_.Get();
    if (graphic == nullptr || (tinted_ && shown_ == state)) {
        return;
    }
    Color tint = state == State::Disabled  ? colors_.disabledColor
                 : state == State::Pressed ? colors_.pressedColor
                                           : colors_.normalColor;
    graphic->SetColor(Tint(baseColor_, tint));
    shown_ = state;
    tinted_ = true;
}

void Selectable::OnPointerDown(PointerEventData& /*eventData*/) {
    if (IsInteractable()) {
        ++pressedPointers_;
        RefreshTint();
    }
}

void Selectable::OnPointerUp(PointerEventData& /*eventData*/) {
    // A release can arrive for a press that was not counted or was reset, so the count stops at 0.
    if (pressedPointers_ > 0) {
        --pressedPointers_;
    }
    RefreshTint();
}

void Selectable::OnEnable() {
    pressedPointers_ = 0;
    RefreshTint();
}

void Selectable::OnDisable() { pressedPointers_ = 0; }

void Selectable::LateUpdate() {
    // Canvas groups change without telling their widgets.
    ApplyTint(CurrentState());
}

} // namespace engine
