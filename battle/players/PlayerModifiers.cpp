/*
 * Keeps two stat maps: the base values, and the actual values, which are the base scaled by the
 * running modifiers. Damage, healing and direct stat writes change the base and then recompute the
 * actual map, which is the one the getters read. Received stats skip the base and go straight into
 * the actual map. Timed modifiers end through a routine that waits for the earliest end, then
 * refreshes the set and starts the next wait. ModifiersUpdated fires after the new actual values
 * are in place.
 */
#include "battle/players/PlayerModifiers.h"

#include "battle/IPlayerEnvironmentProvider.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "network/records/StatsData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

float Now() { return static_cast<float>(engine::Time::RealtimeSinceStartup()); }

// Truncation toward zero that saturates at the int range (received stats and hits can be huge).
std::int64_t Truncate(float value) {
    // NaN fails both comparisons below and would reach the cast, whose result is undefined for it.
    if (std::isnan(value)) {
        return 0;
    }
    // A float holds 2^31 exactly but not 2147483647, so the tests compare against the first value
    // out of range.
    constexpr float Limit = 2147483648.0F; // 2^31
    if (value >= Limit) {
        return std::numeric_limits<int>::max();
    }
    if (value <= -Limit) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<std::int64_t>(value);
}

// [0, high], and 0 when high is below 0.
std::int64_t ClampToMax(std::int64_t value, std::int64_t high) {
    return std::max<std::int64_t>(0, std::min(value, high));
}

} // namespace

// The trace names a modifier by its player's id.
nlohmann::json PlayerModifiers::TraceOwner() const {
    const auto* player = GetSceneObject().GetComponent<IPlayerEnvironmentProvider>();
    if (player == nullptr) {
        return nullptr;
    }
    return {player->Id().NetworkId(), player->Id().LocalId()};
}

// An empty callback is not added, since invoking one would throw. A second call with a callback
// adds a second listener.
void PlayerModifiers::Init(std::function<void()> onUpdate, bool local) {
    isLocal = local;
    if (onUpdate) {
        ModifiersUpdated.AddListener(std::move(onUpdate));
    }
}

void PlayerModifiers::FillBaseStats(const StatsMap& stats) {
    basicStats = stats;
    CalculateActualStats();
}

void PlayerModifiers::SetBasicStat(CharacteristicType type, float value) {
    basicStats.Set(type, value);
    CalculateActualStats();
}

// The timer starts on the stored copy, so the caller's row keeps its duration while the copy gets
// the clock time of its end.
void PlayerModifiers::AddModifier(const StatsModifier& modifier) {
    if (!isLocal) {
        return;
    }
    modifiers.Set(modifier.modifierName, modifier);
    StatsModifier& added = *modifiers.Find(modifier.modifierName);
    added.StartTimer(Now());
    if (added.endTime > 0.0F && engine::Trace::IsOpen()) {
        engine::Trace::Write("modifier_added", {{"owner", TraceOwner()},
                                                {"type", static_cast<int>(added.modifierName)},
                                                {"duration", modifier.endTime},
                                                {"ends", added.endTime}});
    }
    RefreshModifiers();
}

// Removing a type that is not active changes nothing and raises no event.
void PlayerModifiers::RemoveModifier(StatsModifierType type) {
    if (modifiers.Erase(type)) {
        CalculateActualStats();
    }
}

void PlayerModifiers::RemoveModifiers() {
    modifiers.Clear();
    CalculateActualStats();
}

void PlayerModifiers::RefreshModifiers() {
    const float now = Now();
    OrderedMap<StatsModifierType, StatsModifier> kept;
    bool timed = false;
    float earliest = 0.0F;
    for (const auto& [type, modifier] : modifiers) {
        // A negative end time means the modifier does not expire. An end equal to now counts as
        // over, which matches CheckStatus: it stops waiting at that very moment.
        if (modifier.endTime < 0.0F || modifier.endTime > now) {
            kept.Set(type, modifier);
            if (modifier.endTime > 0.0F && (!timed || modifier.endTime < earliest)) {
                earliest = modifier.endTime;
                timed = true;
            }
        } else if (engine::Trace::IsOpen()) {
            engine::Trace::Write(
                "modifier_ended",
                {{"owner", TraceOwner()}, {"type", static_cast<int>(type)}, {"ends", modifier.endTime}});
        }
    }
    modifiers = std::move(kept);
    if (timed) {
        // One wait is enough, because each refresh starts the next. With ends at 105 and 112 it
        // waits for 105, drops that modifier and then waits for 112.
        StopRoutine(checkStatus);
        checkStatus = StartRoutine(CheckStatus(earliest));
    }
    CalculateActualStats();
}

engine::Routine PlayerModifiers::CheckStatus(float endTime) {
    while (Now() < endTime) {
        co_await engine::NextFrame{};
    }
    RefreshModifiers();
}

void PlayerModifiers::CalculateActualStats() {
    for (const auto& [key, base] : basicStats) {
        float sum = 0.0F;
        for (const auto& entry : modifiers) {
            sum += entry.second.GetValue(key);
        }
        actualStats.Set(key, base * (1.0F + sum));
    }
    ModifiersUpdated.Invoke();
}

bool PlayerModifiers::SetMortalDamage(float damage) {
    const float scaled = Actual(CharacteristicType::PLAYER_ReceivedDamageCoef) * damage;
    // Shot records come from peers: a hit that is not a number changes nothing.
    if (!std::isfinite(scaled)) {
        return false;
    }
    // With armour 30 and health 100, a scaled hit of 50 gives rest -20: armour 0, health 80. The
    // 64-bit difference cannot overflow even when both sides are saturated.
    const std::int64_t rest = CurrentArmor() - Truncate(scaled);
    basicStats.Set(CharacteristicType::PLAYER_CurrentArmour, static_cast<float>(ClampToMax(rest, MaxArmour())));
    // Armour that covers the hit still lets health lose all of it; only an armour that runs out
    // lowers the loss to the overflow.
    const float health =
        rest < 0 ? static_cast<float>(rest + CurrentHealth()) : static_cast<float>(CurrentHealth()) - scaled;
    // std::clamp needs an upper bound no lower than the lower one, so a negative maximum counts as
    // 0.
    const float high = static_cast<float>(std::max(0, MaxHealth()));
    basicStats.Set(CharacteristicType::PLAYER_CurrentHealths,
                   static_cast<float>(Truncate(std::clamp(health, 0.0F, high))));
    lastHitTime = Now();
    // Until this recompute CurrentHealth still gives the value from before the hit, so the result
    // is read after it.
    CalculateActualStats();
    return CurrentHealth() <= 0;
}

// The sum is 64-bit, so it cannot wrap near the int limit. Health 90 of 100 plus 25 stops at 100,
// and a negative value lowers health to 0 at the least.
void PlayerModifiers::AddHitPoints(int value) {
    SetCurrentHealth(static_cast<int>(ClampToMax(std::int64_t{CurrentHealth()} + value, MaxHealth())));
}

void PlayerModifiers::AddArmourPoints(int value) {
    SetCurrentArmor(static_cast<int>(ClampToMax(std::int64_t{CurrentArmor()} + value, MaxArmour())));
}

void PlayerModifiers::SetMaxHitPoints() { SetCurrentHealth(MaxHealth()); }

void PlayerModifiers::SetMaxArmourPoints() { SetCurrentArmor(MaxArmour()); }

// The base is left alone, so a later CalculateActualStats overwrites the received value of each
// key the base holds.
void PlayerModifiers::SetUData(const StatsData& stats) {
    for (const auto& [key, value] : stats.ActualStats()) {
        // Received from peers: a value that is not a number is skipped, the rest still apply.
        if (std::isfinite(value)) {
            actualStats.Set(key, value);
        }
    }
    ModifiersUpdated.Invoke();
}

int PlayerModifiers::CurrentHealth() const {
    return static_cast<int>(Truncate(Actual(CharacteristicType::PLAYER_CurrentHealths)));
}

void PlayerModifiers::SetCurrentHealth(int value) {
    SetBasicStat(CharacteristicType::PLAYER_CurrentHealths, static_cast<float>(value));
}

int PlayerModifiers::CurrentArmor() const {
    return static_cast<int>(Truncate(Actual(CharacteristicType::PLAYER_CurrentArmour)));
}

void PlayerModifiers::SetCurrentArmor(int value) {
    SetBasicStat(CharacteristicType::PLAYER_CurrentArmour, static_cast<float>(value));
}

int PlayerModifiers::MaxHealth() const {
    return static_cast<int>(Truncate(Actual(CharacteristicType::PLAYER_MaxHealths)));
}

int PlayerModifiers::MaxArmour() const {
    return static_cast<int>(Truncate(Actual(CharacteristicType::PLAYER_MaxArmour)));
}

// A stat that is not in the map reads as 0, so before any stats are filled the maxima are 0 and
// added points clamp to 0.
float PlayerModifiers::Actual(CharacteristicType type) const {
    const float* value = actualStats.Find(type);
    return value != nullptr ? *value : 0.0F;
}
