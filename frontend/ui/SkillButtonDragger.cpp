/*
 * Turns pointer drags into anchored positions of the object it sits on. The begin event fixes the
 * offset between pointer and object, later drag events apply it, and the end event hands the final
 * position to OnMoved. Pointer positions are first converted to the parent's space.
 */
#include "frontend/ui/SkillButtonDragger.h"

#include "engine/SceneObject.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiGeometry.h"
#include "frontend/controls/AbilitiesFun.h"

// The component is looked up on first use, and again if the handle has become empty.
AbilitiesFun* SkillButtonDragger::Fun() {
    if (!fun) {
        fun = GetComponent<AbilitiesFun>();
    }
    return fun.Get();
}

void SkillButtonDragger::Activate(engine::Vector2 anchoredPosition) {
    if (AbilitiesFun* target = Fun()) {
        target->Activate(anchoredPosition);
    }
}

bool SkillButtonDragger::PointerInParent(const engine::PointerEventData& eventData, engine::Vector2& local) const {
    const engine::SceneObject* parent = GetSceneObject().Parent();
    return parent != nullptr && engine::UiGeometry::ScreenToLocal(*parent, eventData.position, local);
}

void SkillButtonDragger::OnBeginDrag(engine::PointerEventData& eventData) {
    auto* rect = GetComponent<engine::RectTransform>();
    engine::Vector2 local;
    dragging = rect != nullptr && PointerInParent(eventData, local);
    if (dragging) {
        // With the pointer at (130, 40) and the object at (100, 50) the offset is (30, -10); a
        // move to (150, 60) then gives (120, 70), so the object does not jump to the pointer.
        dragDifference = local - rect->AnchoredPosition();
    }
}

void SkillButtonDragger::OnDrag(engine::PointerEventData& eventData) {
    auto* rect = GetComponent<engine::RectTransform>();
    engine::Vector2 local;
    // No limit to the screen: the player may park the fan anywhere.
    if (dragging && rect != nullptr && PointerInParent(eventData, local)) {
        rect->SetAnchoredPosition(local - dragDifference);
    }
}

void SkillButtonDragger::OnEndDrag(engine::PointerEventData& /*eventData*/) {
    auto* rect = GetComponent<engine::RectTransform>();
    // An end without a successful begin reports nothing.
    if (!dragging || rect == nullptr) {
        return;
    }
    dragging = false;
    if (OnMoved) {
        OnMoved(rect->AnchoredPosition());
    }
}
