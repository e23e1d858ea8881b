#pragma once

#include "engine/Math.h"

#include <vector>

namespace engine {

class Graphic;
class Scene;
class SceneObject;

// One element under a pointer. Valid for the current frame only.
struct UiRaycastResult {
    SceneObject* object = nullptr;
    Graphic* graphic = nullptr;
    Rect screenRect;          // the element's rectangle on the screen, before rotation
    int drawOrder = 0;        // position in the draw order: larger is drawn later (on top)
    bool interactable = true; // what the canvas groups above it say
};

// Finds the UI elements under a screen point: every active, enabled Image or Text that is a
// raycast target, whose canvas groups block raycasts, and whose (rotated) rectangle holds the
// point. The seam for the UI event system.
class UiRaycaster {
public:
    // The hits in draw order (the last one is the topmost), on the active renderer's screen.
    // Reuses `out`'s storage.
    static void RaycastAll(const Scene& scene, Vector2 screenPoint, std::vector<UiRaycastResult>& out);
    // The same on a screen of the given size.
    static void RaycastAll(const Scene& scene, Vector2 screenPoint, float screenWidth, float screenHeight,
                           std::vector<UiRaycastResult>& out);
    // The topmost hit's object, or null.
    static SceneObject* Topmost(const Scene& scene, Vector2 screenPoint);
};

} // namespace engine
