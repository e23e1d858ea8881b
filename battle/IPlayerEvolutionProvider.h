#pragma once

#include "core/tables/BodyType.h"
#include "core/tables/StatsModifier.h"
#include "core/tables/StatsModifierType.h"
#include "core/tools/KestuEvent.h"

// What evolution sees of a battle player, in slot order.
class IPlayerEvolutionProvider {
public:
    virtual ~IPlayerEvolutionProvider() = default;

    // Raised after every body type change.
    virtual KestuEvent<>& OnTypeChanged() = 0;
    virtual void AddModifier(const StatsModifier& modifier) = 0;
    // The upgrade effect when in play, the new type, then full health.
    virtual void ChangeType(BodyType type) = 0;
    virtual BodyType GetBodyType() const = 0;
    // The player holds an active modifier of that type.
    virtual bool MatchModifier(StatsModifierType type) const = 0;
    virtual bool MatchType(BodyType type) const = 0;
    // Some mounted armory has that armory id.
    virtual bool MatchArmory(int armoryId) const = 0;
};
