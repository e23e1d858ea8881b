#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// Placement of a UI element inside its parent's rectangle. Units are canvas units (the reference
// resolution); x right, y up; anchors and pivot are fractions of the parent's and own rectangle.
// The size is the anchors' span plus `SizeDelta`; `AnchoredPosition` is the pivot's offset from
// the pivot-weighted anchor point. The object's Transform adds on top: its local x, y as a further
// offset, its scale (about the pivot) and its Z rotation, which turns the element's own drawing.
class RectTransform : public Component {
public:
    RectTransform() : Component(ComponentKind::RectTransform) {}

    Vector2 AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 value) { anchorMin_ = value; }
    Vector2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 value) { anchorMax_ = value; }
    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    Vector2 Pivot() const { return pivot_; }
    void SetPivot(Vector2 value) { pivot_ = value; }
    Vector2 AnchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 value) { anchoredPosition_ = value; }
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 value) { sizeDelta_ = value; }

    // Fills the parent, inset by `margin` on every side.
    void Stretch(float margin = 0.0F);
    // Anchors at one point of the parent (fractions), at `position` from it, of a fixed size.
    void Place(Vector2 anchor, Vector2 position, Vector2 size);

    // The rectangle in the parent's local units.
    Rect LocalRect() const;
    // The rectangle on the active renderer's screen (top-left origin, y down), before rotation;
    // empty when no canvas is above the element.
    Rect ScreenRect() const;
    // The same on a screen of the given size.
    Rect ScreenRect(float screenWidth, float screenHeight) const;

private:
    Vector2 anchorMin_{0.5F, 0.5F};
    Vector2 anchorMax_{0.5F, 0.5F};
    Vector2 pivot_{0.5F, 0.5F};
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100.0F, 100.0F};
};

} // namespace engine
