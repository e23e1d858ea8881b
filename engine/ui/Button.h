#pragma once

#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A pressable button: a click (press and release on it, no drag) raises onClick while it is
// interactable. Put it on an object with a raycast-target graphic (its background image), and
// make that image its target graphic for the tint.
class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<>& OnClick() { return onClick_; }

    void OnPointerClick(PointerEventData& eventData) override;

private:
    UiEvent<> onClick_;
};

} // namespace engine
