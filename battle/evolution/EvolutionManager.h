#pragma once

#include "battle/evolution/EvolutionObject.h"
#include "battle/evolution/EvolutionProgress.h"
#include "battle/evolution/EvolutionUpgrade.h"
#include "core/ListenerList.h"
#include "core/SingleInstance.h"
#include "core/tables/BodyType.h"

#include <functional>
#include <memory>
#include <vector>

class IPlayerEvolutionProvider;

// Keeps one evolution state per battle player (local, bot and remote alike), computes the offers,
// and tells its listeners (the upgrade bar) when anything changes. A player is known by its
// provider's address from registration to removal.
class EvolutionManager : public SingleInstance<EvolutionManager> {
public:
    using Listener = std::function<void()>;
    // The body types held in the room, the chooser's own included.
    using LockedTypesSource = std::function<std::vector<BodyType>()>;

    static EvolutionManager& Activate() {
        return Install(std::make_unique<EvolutionManager>(), "EvolutionManager", " already activated");
    }
    // Forgets every player without notifying (the end of a battle).
    static void Clear();

    // Adds the listener (keyed by its owner) and calls it at once.
    void Subscribe(const void* owner, const Listener& listener) { dataChanged_.AddAndCall(owner, listener); }
    void Unsubscribe(const void* owner) { dataChanged_.Remove(owner); }

    // Throws InvalidOperationException "Player has already added" for a provider known already.
    // Every type change of the player refreshes all offers.
    void RegisterEvolutionObject(IPlayerEvolutionProvider& provider);
    void UnregisterEvolutionObject(IPlayerEvolutionProvider& provider);
    // Adds points up to the current level's target; the rest is lost. A Terminator earns nothing.
    void SetEvolutionProgress(IPlayerEvolutionProvider& provider, int points);
    // Back to level 0 with no points; an offer the player has is kept.
    void ResetEvolutionProgress(IPlayerEvolutionProvider& provider);
    // Changes the body of a registered player; an unknown one is left as it is.
    void ForceTypeEvolution(IPlayerEvolutionProvider& provider, BodyType type);
    bool IsRegistered(const IPlayerEvolutionProvider& provider) const { return Find(provider) != nullptr; }
    // Points and target within the current level; an unknown player reads level 0, no points and
    // no offer.
    EvolutionProgress GetEvolutionProgress(const IPlayerEvolutionProvider& provider) const;
    // The current body types of the registered players, in registration order.
    std::vector<BodyType> GetUnavailableTypes() const;
    // Recomputes the offer of every player that waits for a choice or has an offer, then notifies.
    void RefreshEvolutions();
    // Where the held bodies come from; none (the default) takes GetUnavailableTypes.
    void SetLockedTypesSource(LockedTypesSource source) { lockedTypes_ = std::move(source); }

private:
    std::shared_ptr<EvolutionObject> Find(const IPlayerEvolutionProvider& provider) const;
    // The options of the object's current level that it may take now, or none.
    std::shared_ptr<EvolutionUpgrade> GetAvailableUpgrades(const std::shared_ptr<EvolutionObject>& object) const;

    ListenerList dataChanged_;
    std::vector<std::shared_ptr<EvolutionObject>> evolutionObjects_;
    LockedTypesSource lockedTypes_;
};
