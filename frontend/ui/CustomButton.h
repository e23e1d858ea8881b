#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

#include <vector>

// A button that tints its graphics while pressed and raises its click a moment later (the tint
// is seen first); a second click within the delay replaces the first. Optionally shows one of
// two groups for its on/off state, which its owner sets.
class CustomButton : public engine::Component,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IPointerClickHandler {
public:
    bool isInteractable = true;
    bool isToggle = false;
    float durationTime = 0.1F;
    engine::Color normalColor = engine::Color::White();
    engine::Color disabledColor{0.5F, 0.5F, 0.5F, 1.0F};
    engine::Color fadeColor{0.0F, 0.0F, 1.0F, 1.0F};
    std::vector<engine::Handle<engine::Graphic>> targetGraphics;
    engine::Handle<engine::CanvasGroup> toggleOnTarget;
    engine::Handle<engine::CanvasGroup> toggleOffTarget;
    engine::Event<> OnClick;

    bool IsOn() const { return isOn; }
    void SetIsOn(bool value);
    void SetToggleGraphicState(bool value);
    // Cross-fades every graphic to its own colour times `color` over durationTime of real time.
    void SwitchColor(engine::Color color);

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    engine::Routine RaiseClick();

    struct Fade {
        engine::Color from;
        engine::Color to;
        float elapsed = 0.0F;
        bool running = false;
    };

    bool isOn = false;
    std::vector<engine::Color> baseColors;
    std::vector<Fade> fades_;
    engine::RoutineHandle cr;
};
