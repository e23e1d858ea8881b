/*
 * Forwards a chosen option to the evolution state it was offered for; the locked pointer keeps
 * that state alive until the choice has been applied.
 */
#include "battle/evolution/EvolutionUpgrade.h"

#include "battle/evolution/EvolutionObject.h"

#include <utility>

EvolutionUpgrade::EvolutionUpgrade(std::weak_ptr<EvolutionObject> evolutionTarget,
                                   std::vector<Option> availableUpgrades)
    : evolutionTarget_(std::move(evolutionTarget)), availableUpgrades_(std::move(availableUpgrades)) {}

void EvolutionUpgrade::Evaluate(const Option& option) const {
    if (const std::shared_ptr<EvolutionObject> target = evolutionTarget_.lock()) {
        target->Evaluate(option);
    }
}
