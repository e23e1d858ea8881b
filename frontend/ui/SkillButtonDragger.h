#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/ui/EventHandlers.h"

#include "frontend/controls/AbilitiesFun.h"

#include <functional>

// Moves the ability fan of the touch settings page by dragging it; the end of a drag reports
// the fan's new anchored position.
class SkillButtonDragger final : public engine::Component,
                                 public engine::IBeginDragHandler,
                                 public engine::IDragHandler,
                                 public engine::IEndDragHandler {
public:
    std::function<void(engine::Vector2 anchoredPosition)> OnMoved;

    AbilitiesFun* Fun();
    void Activate(engine::Vector2 anchoredPosition);

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

private:
    bool PointerInParent(const engine::PointerEventData& eventData, engine::Vector2& local) const;

    engine::Handle<AbilitiesFun> fun;
    engine::Vector2 dragDifference;
    bool dragging = false;
};
