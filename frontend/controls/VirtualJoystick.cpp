/*
 * Turns pointer events into joystick output. The drag handlers record state (the cursor, whether a
 * drag runs, where the knob was let go), and Update turns that state into axis events and knob
 * movement. Activate has to run first, since it measures the reach that Update divides by; until
 * then maxDistance is 0 and no axis event is sent. The activate and deactivate events come
 * straight from the press and the release.
 */
#include "frontend/controls/VirtualJoystick.h"

#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiGeometry.h"
#include "frontend/controls/ArmoryHandle.h"
#include "frontend/controls/ControlsManager.h"
#include "frontend/controls/MobileControls.h"

#include <cmath>

void VirtualJoystick::Activate(engine::Vector2 size) {
    if (engine::RectTransform* rect = wrapper.Get()) {
        rect->SetSizeDelta(size);
    }
    // Read after the wrapper is resized, so that a main laid out relative to it is measured at its
    // new width; a width of 300 gives a reach of 150.
    maxDistance = main ? main->LocalRect().width / 2.0F : 0.0F;
    SetDot({});
    abandonedDotPosition = {};
    SetAlpha(hideInactive ? 0.0F : 1.0F);
}

void VirtualJoystick::Deactivate() {
    SetDot({});
    isDrag = false;
}

void VirtualJoystick::FillState(IArmoryProvider* provider) {
    armoryProvider = ArmoryHandle(provider);
    isIndicatorActive = provider != nullptr && provider->IsIndicatorActive();
}

void VirtualJoystick::OnPointerDown(engine::PointerEventData& eventData) {
    if (returnBack && wrapper) {
        engine::Vector2 touch;
        engine::Vector2 centreOnScreen;
        engine::Vector2 centre;
        // Finger and wrapper centre are both brought into this object's local space, so that their
        // difference is a shift: a touch at (30, 10) with the centre at (10, 0) moves the wrapper
        // by (20, 10). If a conversion fails, the wrapper stays where it is.
        if (engine::UiGeometry::ScreenToLocal(GetSceneObject(), eventData.position, touch) &&
            engine::UiGeometry::ScreenCentre(wrapper->GetSceneObject(), centreOnScreen) &&
            engine::UiGeometry::ScreenToLocal(GetSceneObject(), centreOnScreen, centre)) {
            wrapper->SetAnchoredPosition(wrapper->AnchoredPosition() + (touch - centre));
        }
    }
    if (hideInactive) {
        SetAlpha(1.0F);
    }
    activate_.Invoke(cellId);
}

void VirtualJoystick::OnDrag(engine::PointerEventData& eventData) {
    isDrag = true;
    if (main) {
        engine::UiGeometry::ScreenToLocal(main->GetSceneObject(), eventData.position, cursorPosition);
    }
}

void VirtualJoystick::OnEndDrag(engine::PointerEventData& /*eventData*/) {
    abandonedDotPosition = DotPosition();
    isDrag = false;
}

void VirtualJoystick::OnPointerUp(engine::PointerEventData& /*eventData*/) {
    // With smoothDotBack the knob is left in place here, and Update glides it home once isDrag is
    // false.
    if (!smoothDotBack) {
        SetDot({});
    }
    if (returnBack && wrapper) {
        wrapper->SetAnchoredPosition({});
    }
    if (hideInactive) {
        SetAlpha(0.0F);
    }
    deactivate_.Invoke(cellId);
}

void VirtualJoystick::Update() {
    if (isDrag) {
        engine::Vector2 offset = cursorPosition;
        const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
        // A joystick without reach (a stored size of 0) sends nothing rather than 0/0.
        if (maxDistance > 0.0F && std::isfinite(length)) {
            // Shortens the offset to the reach and keeps its direction. With a reach of 100, a
            // cursor at (300, 0) sends axis (1, 0) and strength 1, while (30, 40) sends (0.3, 0.4)
            // and 0.5.
            if (length > maxDistance) {
                offset = offset * (maxDistance / length);
            }
            const float reached = length > maxDistance ? maxDistance : length;
            changeAxis_.Invoke(cellId, offset * (1.0F / maxDistance), reached / maxDistance);
            SetDot(offset);
        }
    }
    const engine::Vector2 knob = DotPosition();
    // The glide interpolates from the fixed release point, not from the moving knob, so its speed
    // is even. It ends when the knob is at zero; that, or a new drag, resets dTime for the next
    // glide.
    if (smoothDotBack && !isDrag && (knob.x != 0.0F || knob.y != 0.0F)) {
        SetDot(engine::Vector2::Lerp(abandonedDotPosition, {}, engine::Clamp01(dTime)));
        dTime += engine::Time::DeltaTime() * backSpeed;
    } else {
        dTime = 0.0F;
    }
    if (type == JoystickType::Fire && indicator) {
        IArmoryProvider* provider = armoryProvider.Get();
        if (isIndicatorActive && provider != nullptr) {
            indicator->RefreshIndicator(provider->GetArmoryActivityProgress());
        } else {
            indicator->ResetIndicator();
        }
    }
}

void VirtualJoystick::OnDestroy() {
    // The touch scheme must not keep a joystick that is gone.
    ControlsManager* manager = ControlsManager::Instance();
    if (manager != nullptr && manager->HasControls()) {
        if (auto* touch = dynamic_cast<MobileControls*>(&manager->CurrentControls())) {
            touch->UnregisterJoystick(*this);
        }
    }
    changeAxis_.RemoveAllListeners();
    activate_.RemoveAllListeners();
    deactivate_.RemoveAllListeners();
}

engine::Vector2 VirtualJoystick::DotPosition() const { return dot ? dot->AnchoredPosition() : engine::Vector2{}; }

void VirtualJoystick::SetDot(engine::Vector2 position) {
    if (engine::RectTransform* knob = dot.Get()) {
        knob->SetAnchoredPosition(position);
    }
}

void VirtualJoystick::SetAlpha(float alpha) {
    if (engine::CanvasGroup* group = joystickCG.Get()) {
        group->SetAlpha(alpha);
    }
}
