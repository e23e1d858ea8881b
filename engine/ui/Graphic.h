#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Renderer;
struct UiFrame;

// A UI element that draws itself in its rect transform's rectangle: the base of Image and Text.
// `RaycastTarget` makes it a target of pointer look-ups (UiRaycaster).
class Graphic : public Component {
public:
    Graphic() : Component(ComponentKind::Graphic) {}

    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool value) { raycastTarget_ = value; }

    // Draws with the element's frame; `alpha` is the canvas groups' effective alpha.
    virtual void Draw(Renderer& renderer, const UiFrame& frame, float alpha) const = 0;
    // Whether drawing it with this frame and alpha paints every pixel of `screen` opaquely, so that
    // nothing drawn before it shows.
    virtual bool Covers(const UiFrame& /*frame*/, float /*alpha*/, const Rect& /*screen*/) const { return false; }

private:
    Color color_ = Color::White();
    bool raycastTarget_ = true;
};

} // namespace engine
