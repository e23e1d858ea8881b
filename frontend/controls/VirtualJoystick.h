/*
 * Declares a UI component that is both a pointer handler and a joystick source. Pointer callbacks
 * store state, and the per-frame update sends it to listeners through events whose first argument
 * is cellId. Activate sets the size and the reach; FillState is independent of it and matters only
 * to the indicator of a Fire joystick.
 */
#pragma once

#include "battle/IArmoryProvider.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "frontend/controls/IJoystickSource.h"
#include "frontend/controls/VirtualJoystickIndicator.h"

// An on-screen joystick: the knob follows the finger within the reach (half of `main`'s width)
// and the offset over the reach is sent every frame while the finger is down after a drag.
class VirtualJoystick : public engine::Component,
                        public IJoystickSource,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IDragHandler,
                        public engine::IEndDragHandler {
public:
    // Template data.
    JoystickType type = JoystickType::Move;
    int cellId = 0;
    // When set, the knob glides to the centre over several frames after a release; otherwise it
    // jumps there on pointer up.
    bool smoothDotBack = true;
    // When set, a press moves the wrapper under the finger and the release returns it to anchored
    // position zero.
    bool returnBack = false;
    bool hideInactive = false;
    // Shares of the way back covered per second, so 3 brings the knob home in about a third of a
    // second.
    float backSpeed = 3.0F;
    engine::Handle<engine::RectTransform> wrapper;
    engine::Handle<engine::RectTransform> main;
    // Its anchored position is the only record of where the knob is; without a dot, DotPosition
    // gives zero.
    engine::Handle<engine::RectTransform> dot;
    engine::Handle<VirtualJoystickIndicator> indicator;
    engine::Handle<engine::Image> joystickBackImage;
    engine::Handle<engine::CanvasGroup> joystickCG;

    JoystickType Type() const override { return type; }
    engine::Event<int, engine::Vector2, float>& ChangeAxisEvent() override { return changeAxis_; }
    engine::Event<int>& ActivateEvent() override { return activate_; }
    engine::Event<int>& DeactivateEvent() override { return deactivate_; }

    void Activate(engine::Vector2 size);
    void Deactivate();
    // The weapon whose reload the ring shows; none hides the ring.
    void FillState(IArmoryProvider* provider);

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    engine::Vector2 DotPosition() const;
    float MaxDistance() const { return maxDistance; }
    bool IsDrag() const { return isDrag; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void SetDot(engine::Vector2 position);
    void SetAlpha(float alpha);

    engine::Event<int, engine::Vector2, float> changeAxis_;
    engine::Event<int> activate_;
    engine::Event<int> deactivate_;
    float maxDistance = 0.0F;
    // In main's local space and not limited to the reach; Update does the limiting.
    engine::Vector2 cursorPosition;
    engine::Vector2 abandonedDotPosition;
    // Progress of the glide back, 0 at its start; values above 1 are clamped when used.
    float dTime = 0.0F;
    bool isDrag = false;
    engine::Handle<IArmoryProvider> armoryProvider;
    // Read from the provider once, in FillState, so a later change there needs another FillState
    // call.
    bool isIndicatorActive = false;
};
