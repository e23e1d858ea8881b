#pragma once

#include "core/tables/EvolutionNode.h"
#include "engine/Component.h"
#include "engine/Handle.h"

#include <functional>
#include <string>

namespace engine {
class CanvasGroup;
class Image;
} // namespace engine

// One option of the evolution choice bar: its icon, and a press hands the item to the bar.
class UpgradeBarItem : public engine::Component {
public:
    using Selected = std::function<void(UpgradeBarItem&)>;

    engine::Handle<engine::CanvasGroup> canvasGroup;
    engine::Handle<engine::Image> imgIcon;
    EvolutionNode::EvolutionNodeStruct node;
    Selected selected;

    // The sprite name of an option: the body's or the modifier's icon, the armory row's for an
    // ability; empty when the table has no such row.
    static std::string IconNameOf(const EvolutionNode::EvolutionNodeStruct& option);

    void Init(const EvolutionNode::EvolutionNodeStruct& option, Selected onSelected);
    // The item's button.
    void OnClick();
    // Deactivated, touches blocked, fully transparent.
    void SetInactive();
    bool AcceptsTouches() const;
    void SetAcceptsTouches(bool value);
};
