#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiRaycaster.h"

#include <vector>

namespace engine {

class SceneObject;

// Turns the frame's pointers into UI events: the mouse's primary button (pointer
// MousePointerId) and every touch (pointer = finger id), each with its own press, drag and
// release. One per scene, on any object; its Update reads engine::Input, so create it before the
// UI's components and it delivers to them in the same frame. Then it runs the back key
// (BackKey::Process).
//
// Per pointer: press → the topmost object under the point gets OnPointerDown (nearest handler
// above it); moving past DragThreshold pixels from the press begins a drag of the nearest drag
// handler (begin-drag, then drag on every move, end-drag on release) and rules out the click;
// release → OnPointerUp to the object that took the press, then OnPointerClick when the nearest
// click handler under the release is the one under the press. A topmost object in a
// non-interactable canvas group takes the press and delivers nothing; groups that do not block
// raycasts let the pointer through to what lies beneath. A press anywhere deselects
// CurrentSelected unless it lands on that same selectable.
class EventSystem : public Component {
public:
    static constexpr int MousePointerId = -1;
    static constexpr float DefaultDragThreshold = 10.0F;

    // The enabled event system, or null.
    static EventSystem* Current();

    // Pixels a pressed pointer moves before a drag begins.
    float DragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }

    // The UI elements under a screen point, in draw order (the last one is the topmost); valid
    // for the current frame. Reuses `out`'s storage.
    void RaycastAll(Vector2 screenPoint, std::vector<UiRaycastResult>& out) const;

    // The selected object (the focused input field), or null.
    SceneObject* CurrentSelected() const { return selected_.Get(); }
    // Makes `object` the selected one (null: none): the old one gets OnDeselect, the new one
    // OnSelect. Selecting inside a select or deselect callback is refused (logged).
    void SetSelected(SceneObject* object);

    // True when a press at the screen point would go to a UI element that handles it (a
    // pointer-down, click or drag handler under the topmost interactable element): such a press
    // belongs to the UI, not to what lies behind it.
    bool TakesPressAt(Vector2 screenPoint);

    // The state of a pressed pointer, or null when that pointer is not pressed.
    const PointerEventData* PressedPointer(int pointerId) const;

    // Reads this frame's input and delivers its events (what Update does).
    void Process();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Pointer {
        PointerEventData data;
        Handle<SceneObject> clickTarget;
        bool pressed = false;
        bool seen = false;
    };

    Pointer& PointerFor(int pointerId);
    void Hover(Pointer& pointer, Vector2 position);
    void Press(Pointer& pointer, Vector2 position);
    void Move(Pointer& pointer, Vector2 position);
    void Release(Pointer& pointer, Vector2 position, bool cancelled);
    void ProcessMouse();
    void ProcessTouches();

    std::vector<Pointer> pointers_;
    std::vector<UiRaycastResult> hits_;
    std::vector<UiRaycastResult> probe_;
    Handle<SceneObject> selected_;
    float dragThreshold_ = DefaultDragThreshold;
    bool selecting_ = false;
};

} // namespace engine
