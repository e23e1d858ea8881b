#pragma once

#include "battle/PlayersManager.h"
#include "battle/players/BattlePlayer.h"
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
            manager->resets_.clear();
        }
    }

    void RegisterEvolutionObject(BattlePlayer&) {}
    void UnregisterEvolutionObject(BattlePlayer&) {}
    void SetEvolutionProgress(BattlePlayer&, int) {}
    void ResetEvolutionProgress(BattlePlayer& player) { resets_.push_back(player.Id()); }
    void ForceTypeEvolution(BattlePlayer& player, BodyType type) {
        forcedTypes_.emplace_back(player.Id(), type);
        player.ChangeType(type);
    }
    // The forced types of this battle, in request order.
    const std::vector<std::pair<ObjectId, BodyType>>& ForcedTypes() const { return forcedTypes_; }
    // The players whose evolution was reset, in order.
    const std::vector<ObjectId>& Resets() const { return resets_; }

private:
    std::vector<std::pair<ObjectId, BodyType>> forcedTypes_;
    std::vector<ObjectId> resets_;
};
