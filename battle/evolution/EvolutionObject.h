#pragma once

#include "core/tables/EvolutionNode.h"

#include <functional>
#include <memory>

class EvolutionUpgrade;
class IPlayerEvolutionProvider;

// One player's evolution: the points earned over the levels, the level being filled and the set
// offered once its target is reached. Owned by the evolution manager.
class EvolutionObject {
public:
    EvolutionObject(IPlayerEvolutionProvider& player, std::function<void()> onProgressChanged);

    // Raises the manager's change.
    std::function<void()> progressChanged;
    // Cumulative over the levels.
    int progress = 0;
    int currentLevel = 0;
    // One above currentLevel from the moment its target is reached until the choice.
    int nextLevel = 0;
    IPlayerEvolutionProvider* provider;
    std::shared_ptr<EvolutionUpgrade> availableUpgrade;
    // The choice of the last level was made: nextLevel stays above currentLevel from then on, and
    // nothing is left to offer.
    bool completed = false;
    // The refresh listener on the player's type change.
    int typeChangedListener = 0;

    // The target is reached and the level's choice is still to be made.
    bool IsChoicePending() const { return nextLevel > currentLevel && !completed; }
    // Applies a choice; the option is a copy because the offer holding it is released here.
    void Evaluate(EvolutionNode::EvolutionNodeStruct option);
};
