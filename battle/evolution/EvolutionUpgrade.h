#pragma once

#include "core/tables/EvolutionNode.h"

#include <memory>
#include <vector>

class EvolutionObject;

// One offered set of options for one player. It only points at its player's state, so a set kept
// by the upgrade bar after the player is gone applies nothing.
class EvolutionUpgrade {
public:
    using Option = EvolutionNode::EvolutionNodeStruct;

    EvolutionUpgrade(std::weak_ptr<EvolutionObject> evolutionTarget, std::vector<Option> availableUpgrades);

    const std::vector<Option>& AvailableUpgrades() const { return availableUpgrades_; }
    // Applies the choice to the player (the upgrade bar's button, a bot's choice). The set may be
    // released by the player's state while this runs: nothing of it is used afterwards.
    void Evaluate(const Option& option) const;

private:
    std::weak_ptr<EvolutionObject> evolutionTarget_;
    std::vector<Option> availableUpgrades_;
};
