#pragma once

#include "battle/PlayersManager.h"
#include "core/SingleInstance.h"
#include "core/tables/BodyType.h"
#include "network/ObjectId.h"

#include <memory>
#include <utility>
#include <vector>

class BattlePlayer;

// Stand-in of the evolution manager until evolution is built: a forced type changes the player's
// body at once, and the requests are kept so that the battle can be checked.
class EvolutionManager : public SingleInstance<EvolutionManager> {
public:
    static EvolutionManager& Activate() {
        return Install(std::make_unique<EvolutionManager>(), "EvolutionManager", " is already active.");
    }
    static void Clear() {
        if (EvolutionManager* manager = Instance()) {
            manager->forcedTypes_.clear();
        }
    }

    void RegisterEvolutionObject(BattlePlayer&) {}
    void UnregisterEvolutionObject(BattlePlayer&) {}
    void SetEvolutionProgress(BattlePlayer&, int) {}
    void ForceTypeEvolution(PlayersManager::Player& player, BodyType type) {
        forcedTypes_.emplace_back(player.Id(), type);
        if (PlayersManager* players = PlayersManager::Instance()) {
            players->ChangeType(player.Id(), type);
        }
    }
    // The forced types of this battle, in request order.
    const std::vector<std::pair<ObjectId, BodyType>>& ForcedTypes() const { return forcedTypes_; }

private:
    std::vector<std::pair<ObjectId, BodyType>> forcedTypes_;
};
