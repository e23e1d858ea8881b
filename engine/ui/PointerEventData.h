#pragma once

#include "engine/Handle.h"
#include "engine/Math.h"

#include <vector>

namespace engine {

class SceneObject;

// What the event system knows of one pointer (the mouse or one finger) while it is pressed.
// Positions are screen pixels, origin top-left, y down. Handed to handlers by reference; keep
// copies of the handles only.
struct PointerEventData {
    // EventSystem::MousePointerId for the mouse's primary button, else the touch's finger id.
    int pointerId = 0;
    Vector2 position;
    Vector2 pressPosition;
    // Movement since the previous event of this pointer.
    Vector2 delta;
    // The object that took the press (its down handler, else its click handler); empty once a
    // drag of another object took the pointer over.
    Handle<SceneObject> pointerPress;
    // The topmost object under the press, whether or not it handles anything.
    Handle<SceneObject> rawPointerPress;
    // The object that receives the drag events (nearest drag handler above the press).
    Handle<SceneObject> pointerDrag;
    // The topmost object under the pointer now.
    Handle<SceneObject> pointerCurrent;
    // Every object under the pointer now, in draw order (the last one is the topmost).
    std::vector<Handle<SceneObject>> hovered;
    // A drag has begun (the pointer moved past the drag threshold).
    bool dragging = false;
    // Press and release on the same object without a drag make a click.
    bool eligibleForClick = false;
};

} // namespace engine
