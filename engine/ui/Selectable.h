#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class Graphic;

// The tints of a widget's target graphic; each multiplies the colour the graphic had when it
// became the target.
struct ColorBlock {
    Color normalColor = Color::White();
    Color pressedColor = Color::Rgb(200, 200, 200);
    Color disabledColor = Color::Rgb(200, 200, 200, 128);
};

// Base of the widgets: the interactable switch (combined with the canvas groups above) and the
// colour tint of a target graphic for the states normal, pressed and disabled.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    enum class State { Normal, Pressed, Disabled };

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool value);
    // Its own switch and every canvas group above it say so.
    bool IsInteractable() const;

    // The graphic that shows the tint (usually the widget's background image).
    Graphic* TargetGraphic() const { return target_.Get(); }
    void SetTargetGraphic(Graphic* graphic);
    const ColorBlock& Colors() const { return colors_; }
    void SetColors(const ColorBlock& colors);

    // The state the tint shows now.
    State CurrentState() const;
    // Re-applies the tint (after a canvas group above changed).
    void RefreshTint();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void ApplyTint(State state);

    Handle<Graphic> target_;
    Color baseColor_ = Color::White();
    ColorBlock colors_;
    bool interactable_ = true;
    int pressedPointers_ = 0;
    State shown_ = State::Normal;
    bool tinted_ = false;
};

} // namespace engine
