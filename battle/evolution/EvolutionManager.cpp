/*
 * Tracks each registered player's points and level and works out which upgrades it may choose.
 * Points that reach the level's target open a choice by setting nextLevel one ahead and computing
 * an offer from that level's node. Offers depend on the bodies other players hold, so a
 * registration or a type change recomputes them for everyone who is waiting. Listeners get no
 * details with a notification and read the new state through GetEvolutionProgress.
 */
#include "battle/evolution/EvolutionManager.h"

#include "battle/IPlayerEvolutionProvider.h"
#include "core/Exceptions.h"
#include "core/tables/EvolutionDataConfig.h"
#include "core/tables/ModifiersDataConfig.h"
#include "core/tables/StatsModifierType.h"
#include "engine/Log.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

void LogMissingNode(int level) {
    engine::Log::Warning("EvolutionManager: no evolution node for level " + std::to_string(level) +
                         "; no points and no offer");
}

// The target of a level, or `fallback` when the tree has no node for it.
int TargetOf(int level, int fallback) {
    const auto node = EvolutionDataConfig::GetEvolutionNode(level);
    return node != nullptr ? node->targetPoints : fallback;
}

} // namespace

void EvolutionManager::Clear() {
    if (EvolutionManager* manager = Instance()) {
        // The type-change listeners left on the players see their object gone and do nothing.
        manager->evolutionObjects_.clear();
    }
}

void EvolutionManager::RegisterEvolutionObject(IPlayerEvolutionProvider& provider) {
    if (Find(provider)) {
        throw InvalidOperationException("Player has already added");
    }
    auto object = std::make_shared<EvolutionObject>(provider, [this] { dataChanged_.Notify(); });
    // The weak reference keeps a listener that outlives its object (after Clear) harmless.
    std::weak_ptr<EvolutionObject> alive = object;
    // The listener's handle is kept in the object, because UnregisterEvolutionObject needs it to
    // detach from the provider.
    object->typeChangedListener = provider.OnTypeChanged().AddListener([this, alive] {
        if (!alive.expired()) {
            RefreshEvolutions();
        }
    });
    evolutionObjects_.push_back(std::move(object));
    // The newcomer's body now counts as held, so offers made earlier may have to lose it.
    RefreshEvolutions();
}

void EvolutionManager::UnregisterEvolutionObject(IPlayerEvolutionProvider& provider) {
    const auto found = std::find_if(evolutionObjects_.begin(), evolutionObjects_.end(),
                                    [&provider](const auto& object) { return object->provider == &provider; });
    // The listener is removed before the erase, since its handle is stored in the object. An
    // unknown provider changes nothing, but listeners are still notified.
    if (found != evolutionObjects_.end()) {
        provider.OnTypeChanged().RemoveListener((*found)->typeChangedListener);
        evolutionObjects_.erase(found);
    }
    dataChanged_.Notify();
}

void EvolutionManager::SetEvolutionProgress(IPlayerEvolutionProvider& provider, int points) {
    if (provider.GetBodyType() == BodyType::Terminator) {
        return;
    }
    if (const auto object = Find(provider)) {
        if (const auto node = EvolutionDataConfig::GetEvolutionNode(object->currentLevel)) {
            // The sum is 64-bit so that large point values cannot overflow an int; the clamp to
            // 0..target brings it back into range. With a target of 100, 90 points plus 25 give a
            // sum of 115 and a progress of 100. Negative points lower the progress, but not below
            // 0.
            const std::int64_t sum = std::int64_t{object->progress} + points;
            const int target = node->targetPoints;
            object->progress = static_cast<int>(std::max<std::int64_t>(0, std::min<std::int64_t>(sum, target)));
            // The equality holds only while no choice is open, so further points at the cap
            // neither raise nextLevel again nor replace the offer.
            if (sum >= target && object->currentLevel == object->nextLevel) {
                object->nextLevel = object->currentLevel + 1;
                object->availableUpgrade = GetAvailableUpgrades(object);
            }
        } else {
            LogMissingNode(object->currentLevel);
        }
    }
    dataChanged_.Notify();
}

void EvolutionManager::ResetEvolutionProgress(IPlayerEvolutionProvider& provider) {
    if (const auto object = Find(provider)) {
        object->progress = 0;
        object->currentLevel = 0;
        // Has to equal currentLevel again, or reaching the next target would not open a choice.
        object->nextLevel = 0;
        object->completed = false;
    }
    dataChanged_.Notify();
}

void EvolutionManager::ForceTypeEvolution(IPlayerEvolutionProvider& provider, BodyType type) {
    // Sends no notification of its own; the refresh comes from the type-change listener added at
    // registration.
    if (Find(provider)) {
        provider.ChangeType(type);
    }
}

EvolutionProgress EvolutionManager::GetEvolutionProgress(const IPlayerEvolutionProvider& provider) const {
    EvolutionProgress progress;
    if (const auto object = Find(provider)) {
        // Targets are totals counted from level 0, so the previous level's target is subtracted
        // from both values. With targets 100 and 250, a level 1 player at 130 reads 30 of 150. If
        // the current level has no node, the target reads 0.
        const int base = object->currentLevel > 0 ? TargetOf(object->currentLevel - 1, 0) : 0;
        progress.CurrentPoints = object->progress - base;
        progress.TargetPoints = TargetOf(object->currentLevel, base) - base;
        progress.CurrentLevel = object->currentLevel;
        progress.EvolutionUpgrade = object->availableUpgrade;
    }
    return progress;
}

std::vector<BodyType> EvolutionManager::GetUnavailableTypes() const {
    std::vector<BodyType> types;
    types.reserve(evolutionObjects_.size());
    for (const auto& object : evolutionObjects_) {
        types.push_back(object->provider->GetBodyType());
    }
    return types;
}

void EvolutionManager::RefreshEvolutions() {
    // A player whose offer came out empty, or was emptied by an earlier refresh, gets one again
    // as soon as a body is free: every player waiting for a choice is recomputed, not only those
    // holding an offer.
    for (const auto& object : evolutionObjects_) {
        // Recomputing may turn an offer into null when its last option is taken; the pending check
        // brings such a player back in later refreshes.
        if (object->IsChoicePending() || object->availableUpgrade) {
            object->availableUpgrade = GetAvailableUpgrades(object);
        }
    }
    dataChanged_.Notify();
}

// Compares addresses, so a provider has to stay at the same place in memory while it is
// registered.
std::shared_ptr<EvolutionObject> EvolutionManager::Find(const IPlayerEvolutionProvider& provider) const {
    for (const auto& object : evolutionObjects_) {
        if (object->provider == &provider) {
            return object;
        }
    }
    return nullptr;
}

std::shared_ptr<EvolutionUpgrade>
EvolutionManager::GetAvailableUpgrades(const std::shared_ptr<EvolutionObject>& object) const {
    // The node is that of the level being left: a player going from 0 to 1 chooses among the
    // options of level 0.
    const auto node = EvolutionDataConfig::GetEvolutionNode(object->currentLevel);
    if (!node) {
        LogMissingNode(object->currentLevel);
        return nullptr;
    }
    // Read once per offer, so all options are judged against the same set. The chooser's own body
    // is in it too, so that is not offered again.
    const std::vector<BodyType> held = lockedTypes_ ? lockedTypes_() : GetUnavailableTypes();
    const IPlayerEvolutionProvider& player = *object->provider;
    std::vector<EvolutionUpgrade::Option> kept;
    for (const auto& option : node->availableUpgrades) {
        if (option.Type == UpgradeType::body &&
            std::find(held.begin(), held.end(), static_cast<BodyType>(option.Id)) != held.end()) {
            continue;
        }
        // Checked before the requirement, so an option whose modifier is not in the table is
        // dropped with a warning even if the player would not qualify.
        if ((option.Type == UpgradeType::skill || option.Type == UpgradeType::ability) &&
            !ModifiersDataConfig::GetModifier(option.Id)) {
            engine::Log::Warning("EvolutionManager: no modifier " + std::to_string(option.Id) +
                                 " for an option of level " + std::to_string(object->currentLevel) +
                                 "; the option is skipped");
            continue;
        }
        bool offered = false;
        // RequireType decides how RequireId is read: as a modifier type, a body type or an armory
        // id. A value without a case leaves `offered` false, so the option is withheld.
        switch (option.RequireType) {
        case UpgradeType::none:
            offered = true;
            break;
        case UpgradeType::skill:
            offered = player.MatchModifier(static_cast<StatsModifierType>(option.RequireId));
            break;
        case UpgradeType::body:
            offered = player.MatchType(static_cast<BodyType>(option.RequireId));
            break;
        case UpgradeType::ability:
            offered = player.MatchArmory(option.RequireId);
            break;
        }
        if (offered) {
            kept.push_back(option);
        }
    }
    // No options means a null offer instead of an empty one, so callers only have to test the
    // pointer.
    if (kept.empty()) {
        return nullptr;
    }
    return std::make_shared<EvolutionUpgrade>(object, std::move(kept));
}
