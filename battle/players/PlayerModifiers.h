#pragma once

#include "core/tables/CharacteristicType.h"
#include "core/tables/StatsModifier.h"
#include "core/tables/StatsModifierType.h"
#include "core/tools/OrderedMap.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>

class StatsData;

// A player's stats: base values from its body type scaled by the active modifiers, plus the
// current health and armour that damage and regeneration write.
class PlayerModifiers : public engine::Component {
public:
    // Stores whether the player is simulated on this device (only then are modifiers accepted)
    // and adds `onUpdate` to ModifiersUpdated.
    void Init(std::function<void()> onUpdate, bool isLocal);
    bool IsLocal() const { return isLocal; }

    // Replaces the base with a copy of `stats`, then recomputes.
    void FillBaseStats(const StatsMap& stats);
    void SetBasicStat(CharacteristicType type, float value);

    // Keeps its own copy of the modifier (table rows are shared), replacing one of the same type,
    // and starts the copy's timer.
    void AddModifier(const StatsModifier& modifier);
    void RemoveModifier(StatsModifierType type);
    void RemoveModifiers();
    bool ContainsModifier(StatsModifierType type) const { return modifiers.Contains(type); }
    // Drops the modifiers that have ended and waits for the earliest end of the others.
    void RefreshModifiers();
    void CalculateActualStats();

    // Applies a hit; true when it leaves no health.
    bool SetMortalDamage(float damage);
    void AddHitPoints(int value);
    void AddArmourPoints(int value);
    void SetMaxHitPoints();
    void SetMaxArmourPoints();
    // Stats received from the room overwrite the actual values (remote players).
    void SetUData(const StatsData& stats);

    const StatsMap& ActualStats() const { return actualStats; }
    // The actual values truncated toward zero; beyond the int range they saturate.
    int CurrentHealth() const;
    void SetCurrentHealth(int value);
    int CurrentArmor() const;
    void SetCurrentArmor(int value);
    int MaxHealth() const;
    int MaxArmour() const;
    float MovementSpeed() const { return Actual(CharacteristicType::PLAYER_MovementSpeed); }
    // Game time of the last damage.
    float LastHitTime() const { return lastHitTime; }

    // Raised after every recomputation and after received stats.
    engine::Event<> ModifiersUpdated;

private:
    float Actual(CharacteristicType type) const;
    engine::Routine CheckStatus(float endTime);
    nlohmann::json TraceOwner() const;

    engine::RoutineHandle checkStatus;
    bool isLocal = false;
    StatsMap actualStats;
    StatsMap basicStats;
    OrderedMap<StatsModifierType, StatsModifier> modifiers;
    float lastHitTime = 0.0F;
};
