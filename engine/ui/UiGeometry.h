#pragma once

#include "engine/Math.h"

namespace engine {

class SceneObject;

// Screen points in the terms of a UI element, on the active renderer's screen.
class UiGeometry {
public:
    // The screen point in the element's own units (y up), relative to its pivot, with its scale
    // and rotation undone; false when no canvas is above the element.
    static bool ScreenToLocal(const SceneObject& element, Vector2 screenPoint, Vector2& local);
    // The screen point as fractions of the element's rectangle ((0, 0) bottom-left, (1, 1)
    // top-right; outside the rectangle below 0 or above 1).
    static bool ScreenToNormalized(const SceneObject& element, Vector2 screenPoint, Vector2& normalized);
    // The centre of the element's rectangle on the screen.
    static bool ScreenCentre(const SceneObject& element, Vector2& centre);
};

} // namespace engine
