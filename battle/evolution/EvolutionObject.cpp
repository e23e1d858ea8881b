#include "battle/evolution/EvolutionObject.h"

#include "battle/IPlayerEvolutionProvider.h"
#include "battle/evolution/EvolutionUpgrade.h"
#include "core/tables/BodyType.h"
#include "core/tables/EvolutionDataConfig.h"
#include "core/tables/ModifiersDataConfig.h"
#include "engine/Log.h"

#include <algorithm>
#include <string>
#include <utility>

EvolutionObject::EvolutionObject(IPlayerEvolutionProvider& player, std::function<void()> onProgressChanged)
    : progressChanged(std::move(onProgressChanged)), provider(&player) {}

void EvolutionObject::Evaluate(EvolutionNode::EvolutionNodeStruct option) {
    availableUpgrade.reset();
    // The level moves on before the choice is applied: a body change refreshes every offer, and
    // this player must no longer count as waiting for a choice by then.
    if (currentLevel + 1 < EvolutionDataConfig::GetMaxLevel()) {
        ++currentLevel;
        // An offer kept over a reset is taken with nextLevel back at 0: without this the level
        // would never again equal it, and no target could be reached any more.
        nextLevel = std::max(nextLevel, currentLevel);
    } else {
        completed = true;
    }
    switch (option.Type) {
    case UpgradeType::skill:
    case UpgradeType::ability:
        if (const auto modifier = ModifiersDataConfig::GetModifier(option.Id)) {
            provider->AddModifier(*modifier);
        } else {
            engine::Log::Warning("EvolutionManager: no modifier " + std::to_string(option.Id) +
                                 " for the chosen option; nothing is applied");
        }
        break;
    case UpgradeType::body:
        provider->ChangeType(static_cast<BodyType>(option.Id));
        break;
    case UpgradeType::none:
        break;
    }
    if (progressChanged) {
        progressChanged();
    }
}
