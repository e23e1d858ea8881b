#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"
#include "frontend/controls/VirtualJoystick.h"

#include <functional>

// Sizes a joystick: square, by dragging the grab corner, within [minSize, maxSize]; the
// background fades as the joystick grows.
class VirtualJoystickResizer : public engine::Component,
                               public engine::IBeginDragHandler,
                               public engine::IDragHandler,
                               public engine::IEndDragHandler {
public:
    using SizeReport = std::function<void(JoystickType type, float width)>;

    bool isLeftHandSide = false;
    float minSize = 400.0F;
    float maxSize = 800.0F;
    float minAlpha = 0.1F;
    float maxAlpha = 0.3F;
    engine::Handle<engine::RectTransform> resizeTarget;
    engine::Handle<VirtualJoystick> joystick;
    // Where the end of a drag reports the new width (the touch settings page); none in battle.
    SizeReport OnResized;

    // A stored size out of range or not a number is taken within the range (the default for NaN).
    void Activate(float size);
    void Deactivate();
    float CurrentSize() const;
    void ResizeTargetAndSetColor(float size);
    // The size a stored value is used as.
    float UsableSize(float size) const;

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

private:
    engine::Vector2 dragDifference;
    float layoutSize_ = -1.0F;
};
