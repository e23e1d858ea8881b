/*
 * Turns polled mouse and touch input into callbacks on UI components, with one press, drag and
 * release state per pointer. Only the system in the shared current slot does this in Update: mouse
 * first, then touches, then the back key. Press, Move and Release each change a pointer's state
 * and look up handlers from the topmost hit upwards. Hover fills hits_, which all pointers share,
 * so Press and Release run it for their own pointer before they read it. Targets are kept as
 * handles between frames and fetched again for each callback.
 */
#include "engine/ui/EventSystem.h"

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/ui/BackKey.h"
#include "engine/ui/EventHandlers.h"

#include <algorithm>

namespace engine {
namespace {

Handle<EventSystem>& CurrentSlot() {
    static Handle<EventSystem> current;
    return current;
}

// With activeOnly false the search also finds a component that is disabled or on an inactive
// object.
template <class I>
I* HandlerOn(const SceneObject& object, bool activeOnly = true) {
    return object.FindComponent<I>([activeOnly](const Component& c) { return !activeOnly || c.IsActiveAndEnabled(); });
}

// The nearest object from `from` up that has an active handler of I.
template <class I>
SceneObject* FindHandlerObject(SceneObject* from) {
    // The search includes `from` itself, and a null start gives null. For a label inside a button,
    // the label has no click handler, so the walk goes on to the button's object.
    for (SceneObject* o = from; o != nullptr; o = o->Parent()) {
        if (HandlerOn<I>(*o) != nullptr) {
            return o;
        }
    }
    return nullptr;
}

// Calls the handler of I on exactly `target`, guarded; false when it has none.
template <class I, class Call>
bool Execute(SceneObject* target, Call call, bool activeOnly = true) {
    if (target == nullptr) {
        return false;
    }
    // The handler is looked up at the moment of the call, so with activeOnly a component that was
    // disabled after the press gets no callback.
    I* handler = HandlerOn<I>(*target, activeOnly);
    if (handler == nullptr) {
        return false;
    }
    Scene::Guard("UI event", [&] { call(*handler); });
    return true;
}

} // namespace

EventSystem* EventSystem::Current() { return CurrentSlot().Get(); }

void EventSystem::OnEnable() {
    if (EventSystem* other = Current(); other != nullptr && other != this) {
        Log::Warning("A second event system is enabled; the last one enabled takes the input");
    }
    CurrentSlot() = Handle<EventSystem>(this);
}

void EventSystem::OnDisable() {
    // Held presses end as cancelled: their targets get OnPointerUp, and OnEndDrag when dragging,
    // but no click.
    for (Pointer& pointer : pointers_) {
        if (pointer.pressed) {
            Release(pointer, pointer.data.position, true);
        }
    }
    pointers_.clear();
    // A system that was displaced by a later one must not clear the other's slot. Once the slot is
    // empty it stays so until some system is enabled; an earlier one that is still enabled does
    // not move up.
    if (Current() == this) {
        CurrentSlot().Reset();
    }
}

void EventSystem::Update() {
    if (Current() != this) {
        return;
    }
    Process();
}

void EventSystem::Process() {
    ProcessMouse();
    ProcessTouches();
    BackKey::Process();
}

bool EventSystem::TakesPressAt(Vector2 screenPoint) {
    // Uses probe_ instead of hits_, so that a callback asking this question cannot overwrite the
    // hits that Release still needs for its click test.
    RaycastAll(screenPoint, probe_);
    if (probe_.empty() || !probe_.back().interactable) {
        return false;
    }
    SceneObject* top = probe_.back().object;
    return FindHandlerObject<IPointerDownHandler>(top) != nullptr ||
           FindHandlerObject<IPointerClickHandler>(top) != nullptr || FindHandlerObject<IDragHandler>(top) != nullptr;
}

void EventSystem::RaycastAll(Vector2 screenPoint, std::vector<UiRaycastResult>& out) const {
    UiRaycaster::RaycastAll(GetSceneObject().GetScene(), screenPoint, out);
}

void EventSystem::SetSelected(SceneObject* object) {
    if (selecting_) {
        Log::Warning("Selection changed while a selection was changing; ignored");
        return;
    }
    if (selected_.Get() == object) {
        return;
    }
    // The flag refuses nested calls from the two callbacks below. selected_ changes before either
    // runs, so OnDeselect already sees the new object in CurrentSelected.
    selecting_ = true;
    SceneObject* old = selected_.Get();
    selected_ = Handle<SceneObject>(object);
    // Deselecting also reaches an object that is being disabled (that is why it lets go).
    Execute<IDeselectHandler>(
        old, [](IDeselectHandler& h) { h.OnDeselect(); }, false);
    Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
    selecting_ = false;
}

// The result points into pointers_ and is valid only until an entry is added or erased, so it
// should not be kept across frames.
const PointerEventData* EventSystem::PressedPointer(int pointerId) const {
    for (const Pointer& pointer : pointers_) {
        if (pointer.pressed && pointer.data.pointerId == pointerId) {
            return &pointer.data;
        }
    }
    return nullptr;
}

EventSystem::Pointer& EventSystem::PointerFor(int pointerId) {
    for (Pointer& pointer : pointers_) {
        if (pointer.data.pointerId == pointerId) {
            return pointer;
        }
    }
    Pointer& added = pointers_.emplace_back();
    added.data.pointerId = pointerId;
    return added;
}

void EventSystem::Hover(Pointer& pointer, Vector2 position) {
    PointerEventData& data = pointer.data;
    // The delta must be taken before the old position is overwritten: from (100, 50) to (104, 47)
    // it is (4, -3).
    data.delta = position - data.position;
    data.position = position;
    RaycastAll(position, hits_);
    data.hovered.clear();
    for (const UiRaycastResult& hit : hits_) {
        data.hovered.emplace_back(hit.object);
    }
    data.pointerCurrent = hits_.empty() ? Handle<SceneObject>() : Handle<SceneObject>(hits_.back().object);
}

void EventSystem::Press(Pointer& pointer, Vector2 position) {
    PointerEventData& data = pointer.data;
    data.position = position;
    Hover(pointer, position);
    data.delta = Vector2();
    data.pressPosition = position;
    data.dragging = false;
    data.eligibleForClick = true;
    data.pointerPress.Reset();
    data.pointerDrag.Reset();
    pointer.clickTarget.Reset();
    // Set even if nothing takes the press, so the pointer is followed until its release and
    // PressedPointer reports it.
    pointer.pressed = true;

    // Only the topmost hit counts: a non-interactable element on top stops the press, even with an
    // interactable one beneath.
    bool delivers = !hits_.empty() && hits_.back().interactable;
    SceneObject* top = hits_.empty() ? nullptr : hits_.back().object;
    data.rawPointerPress = Handle<SceneObject>(top);
    if (!delivers) {
        SetSelected(nullptr);
        return;
    }
    // Pressing anything but the selected object ends its selection.
    if (FindHandlerObject<ISelectHandler>(top) != selected_.Get()) {
        SetSelected(nullptr);
    }
    // The three targets are searched separately and may differ: for a button in a draggable list,
    // the button takes the click and the list the drag.
    SceneObject* clickTarget = FindHandlerObject<IPointerClickHandler>(top);
    SceneObject* downTarget = FindHandlerObject<IPointerDownHandler>(top);
    pointer.clickTarget = Handle<SceneObject>(clickTarget);
    // Without a pointer-down handler the click target stands in as the pressed object, so it can
    // still receive OnPointerUp.
    data.pointerPress = Handle<SceneObject>(downTarget != nullptr ? downTarget : clickTarget);
    data.pointerDrag = Handle<SceneObject>(FindHandlerObject<IDragHandler>(top));
    Execute<IPointerDownHandler>(downTarget, [&data](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::Move(Pointer& pointer, Vector2 position) {
    PointerEventData& data = pointer.data;
    if (position == data.position) {
        return;
    }
    Hover(pointer, position);
    // Distance is measured from the press, so slow movement adds up. With a threshold of 10, going
    // from (100, 100) to (106, 108) is exactly 10 and starts the drag. Moving back does not make
    // the click possible again.
    if (!data.dragging && Vector2::Distance(position, data.pressPosition) >= dragThreshold_) {
        data.dragging = true;
        data.eligibleForClick = false;
        SceneObject* dragTarget = data.pointerDrag.Get();
        if (dragTarget != nullptr && data.pointerPress.Get() != dragTarget) {
            // The drag takes the pointer over: the pressed object lets go.
            SceneObject* pressed = data.pointerPress.Get();
            // Cleared before the callback so that Release finds no pressed object and sends no
            // second OnPointerUp.
            data.pointerPress.Reset();
            Execute<IPointerUpHandler>(pressed, [&data](IPointerUpHandler& h) { h.OnPointerUp(data); });
        }
        Execute<IBeginDragHandler>(data.pointerDrag.Get(), [&data](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    }
    // The move that crosses the threshold sends OnBeginDrag and the first OnDrag together.
    if (data.dragging) {
        Execute<IDragHandler>(data.pointerDrag.Get(), [&data](IDragHandler& h) { h.OnDrag(data); });
    }
}

void EventSystem::Release(Pointer& pointer, Vector2 position, bool cancelled) {
    PointerEventData& data = pointer.data;
    if (!cancelled) {
        // A cancel (event system disabled, input reset) looks at nothing: the scene may be
        // going away.
        Move(pointer, position);
        // Move returns early when the position is unchanged, leaving hits_ from an older ray cast
        // or another pointer. The click test below needs the hits under this release.
        Hover(pointer, position);
    }
    pointer.pressed = false;
    Execute<IPointerUpHandler>(data.pointerPress.Get(), [&data](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // A null click target is ruled out first, since otherwise it would equal a null `under` and
    // count as a match.
    if (!cancelled && data.eligibleForClick && pointer.clickTarget.Get() != nullptr) {
        bool delivers = !hits_.empty() && hits_.back().interactable;
        SceneObject* under = delivers ? FindHandlerObject<IPointerClickHandler>(hits_.back().object) : nullptr;
        if (under == pointer.clickTarget.Get()) {
            Execute<IPointerClickHandler>(under, [&data](IPointerClickHandler& h) { h.OnPointerClick(data); });
        }
    }
    // Runs before the reset below, so OnEndDrag still sees dragging as true.
    if (data.dragging) {
        Execute<IEndDragHandler>(data.pointerDrag.Get(), [&data](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
    data.dragging = false;
    data.eligibleForClick = false;
    data.pointerPress.Reset();
    data.pointerDrag.Reset();
    pointer.clickTarget.Reset();
}

void EventSystem::ProcessMouse() {
    Pointer& mouse = PointerFor(MousePointerId);
    Vector2 position = Input::MousePosition();
    bool down = Input::GetMouseButtonDown(0);
    bool up = Input::GetMouseButtonUp(0);
    bool held = Input::GetMouseButton(0);
    if (mouse.pressed && up) {
        // A press of an earlier frame ends (possibly before a new one in the same frame).
        Release(mouse, position, false);
        up = false;
    }
    if (down) {
        Press(mouse, position);
        if (!held) {
            // Pressed and released within the frame.
            Release(mouse, position, false);
        }
    } else if (mouse.pressed) {
        if (held) {
            Move(mouse, position);
        } else {
            // The button went up without an event (input reset): end without a click.
            Release(mouse, position, true);
        }
    } else {
        // An idle mouse causes no ray cast; hovered and pointerCurrent keep the values of its last
        // Hover.
        mouse.data.position = position;
    }
}

void EventSystem::ProcessTouches() {
    for (Pointer& pointer : pointers_) {
        // The mouse is not in the touch list, so it is marked seen here; otherwise the sweep below
        // would cancel its press.
        pointer.seen = pointer.data.pointerId == MousePointerId;
    }
    for (const Touch& touch : Input::Touches()) {
        Pointer& pointer = PointerFor(touch.fingerId);
        pointer.seen = true;
        switch (touch.phase) {
        case TouchPhase::Began:
            // A finger id that begins again while pressed has its old press cancelled first, so
            // that press cannot click.
            if (pointer.pressed) {
                Release(pointer, pointer.data.position, true);
            }
            Press(pointer, touch.position);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (pointer.pressed) {
                Move(pointer, touch.position);
            }
            break;
        case TouchPhase::Ended:
            if (!pointer.pressed) {
                // Began and ended within one frame.
                Press(pointer, touch.position);
            }
            Release(pointer, touch.position, false);
            break;
        }
    }
    // A pressed finger absent from this frame's touches sent no end, so it is cancelled at its
    // last position.
    for (Pointer& pointer : pointers_) {
        if (!pointer.seen && pointer.pressed) {
            Release(pointer, pointer.data.position, true);
        }
    }
    std::erase_if(pointers_, [](const Pointer& p) { return !p.pressed && p.data.pointerId != MousePointerId; });
}

} // namespace engine
