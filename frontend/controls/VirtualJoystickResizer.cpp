/*
 * Applies a stored size to a joystick and lets a drag change it. During the drag only the target's
 * size and the background's alpha change; the joystick itself takes the new size, and with it a
 * new reach, when the drag ends, just before the size is reported. Activate also records the
 * layout's original size, which later stands in for an unusable stored one.
 */
#include "frontend/controls/VirtualJoystickResizer.h"

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiGeometry.h"

#include <algorithm>
#include <cmath>

float VirtualJoystickResizer::CurrentSize() const {
    return resizeTarget ? std::abs(resizeTarget->SizeDelta().y) : 0.0F;
}

float VirtualJoystickResizer::UsableSize(float size) const {
    // std::clamp would let a NaN through, so non-finite sizes, infinity included, are replaced
    // first. With the default limits a stored 0 becomes 400 and 1000 becomes 800.
    if (!std::isfinite(size)) {
        // The layout's own size is the default.
        size = layoutSize_ >= 0.0F ? layoutSize_ : CurrentSize();
    }
    return std::clamp(size, minSize, maxSize);
}

void VirtualJoystickResizer::Activate(float size) {
    if (!resizeTarget) {
        engine::Log::Error("resizeTarget is null");
        return;
    }
    // Has to be measured before the first resize, which overwrites the layout's size; a negative
    // value means it has not been taken yet.
    if (layoutSize_ < 0.0F) {
        layoutSize_ = CurrentSize();
    }
    ResizeTargetAndSetColor(UsableSize(size));
    resizeTarget->SetAnchoredPosition({});
    if (joystick) {
        joystick->Activate(resizeTarget->SizeDelta());
    }
}

void VirtualJoystickResizer::Deactivate() {
    if (joystick) {
        joystick->Deactivate();
    }
}

void VirtualJoystickResizer::ResizeTargetAndSetColor(float size) {
    if (!resizeTarget) {
        return;
    }
    resizeTarget->SetSizeDelta({size, size});
    engine::Image* back = joystick ? joystick->joystickBackImage.Get() : nullptr;
    if (back != nullptr) {
        // With the default limits, size 400 gives 0.33, cut to 0.3; 600 gives about 0.17; 800
        // gives 0, raised to 0.1.
        const float alpha =
            std::clamp((minAlpha / maxAlpha) * (1.0F - (size - minSize) / (maxSize - minSize)), minAlpha, maxAlpha);
        engine::Color color = back->GetColor();
        color.a = alpha;
        back->SetColor(color);
    }
}

void VirtualJoystickResizer::OnBeginDrag(engine::PointerEventData& eventData) {
    if (!resizeTarget) {
        return;
    }
    engine::Rect rect = resizeTarget->ScreenRect();
    // Screen y runs down: the top edge is rect.y.
    const engine::Vector2 corner =
        isLeftHandSide ? engine::Vector2{rect.x + rect.width, rect.y} : engine::Vector2{rect.x, rect.y};
    // Keeps the gap between finger and corner, so that the joystick doesn't jump in size when it
    // is grabbed slightly off the corner.
    dragDifference = eventData.position - corner;
}

void VirtualJoystickResizer::OnDrag(engine::PointerEventData& eventData) {
    if (!resizeTarget) {
        return;
    }
    engine::Vector2 local;
    if (!engine::UiGeometry::ScreenToLocal(resizeTarget->GetSceneObject(), eventData.position - dragDifference,
                                           local)) {
        return;
    }
    // Averaging both axes gives one side length for the square: a corner at local (-700, 500)
    // makes 600.
    ResizeTargetAndSetColor(std::clamp((std::abs(local.x) + std::abs(local.y)) / 2.0F, minSize, maxSize));
}

void VirtualJoystickResizer::OnEndDrag(engine::PointerEventData& /*eventData*/) {
    if (!resizeTarget || !joystick) {
        return;
    }
    // Gives the joystick its final size, which also recomputes its reach and centres its knob.
    joystick->Activate(resizeTarget->SizeDelta());
    if (OnResized) {
        OnResized(joystick->type, resizeTarget->SizeDelta().x);
    }
}
