/*
 * Numbers the kinds of modifier and pairs each with its JSON name. The kind is stored in
 * StatsModifier::modifierName and tells modifiers apart; the stat that changes and its amount come
 * from the modifier's own map.
 */
#pragma once

#include "core/tools/JsonEnum.h"

// Kinds of stat modifiers; a player holds at most one of each.
enum class StatsModifierType {
    // These values are not the ids of the modifiers table: this kind is 0 here, but its built-in
    // row has id 1. It is also the default kind of a new StatsModifier.
    ARMORY_IncreaseShootSpeed = 0,
    ARMORY_IncreaseShootRange = 1,
    ARMORY_IncreaseShootDamage = 2,
    // Has no row in the built-in modifiers table, and neither do the three ACTIVE kinds.
    ARMORY_IncreaseMovementSpeed = 3,
    ACTIVE_IncreaseReceivedDamageCoef = 4,
    ACTIVE_SystemInvulnerability = 5,
    PASSIVE_IncreaseMovementSpeed = 6,
    // The spelling is repeated in the JSON name below, so correcting that text would change the
    // name used in stored data.
    PASSIVE_IncresaseDefens = 7,
    ACTIVE_IncreaseMovementSpeed = 8,
    // From here on each kind belongs to one ability, named in the middle of the identifier.
    ABILITY_DASH_IncreaseSpeed = 9,
    ABILITY_DASH_IncreaseTime = 10,
    ABILITY_SMOKESCREEN_IncreaseSize = 11,
    ABILITY_SMOKESCREEN_IncreaseTime = 12,
    ABILITY_SUICIDE_IncreaseDamage = 13,
    ABILITY_SUICIDE_IncreaseRange = 14,
    ABILITY_INVISIBILITY_DecreaseCeaseRate = 15,
    ABILITY_INVISIBILITY_IncreaseTime = 16,
    ABILITY_INVULNERABILITY_IncreaseTime = 17,
    ABILITY_INVULNERABILITY_DecreaseCooldown = 18,
};

template <>
struct JsonEnum<StatsModifierType> {
    // Add a new kind here as well and raise 19; an entry left out is not reported by the compiler.
    static constexpr std::array<JsonEnumName<StatsModifierType>, 19> Names{{
        {StatsModifierType::ARMORY_IncreaseShootSpeed, "ARMORY_IncreaseShootSpeed"},
        {StatsModifierType::ARMORY_IncreaseShootRange, "ARMORY_IncreaseShootRange"},
        {StatsModifierType::ARMORY_IncreaseShootDamage, "ARMORY_IncreaseShootDamage"},
        {StatsModifierType::ARMORY_IncreaseMovementSpeed, "ARMORY_IncreaseMovementSpeed"},
        {StatsModifierType::ACTIVE_IncreaseReceivedDamageCoef, "ACTIVE_IncreaseReceivedDamageCoef"},
        {StatsModifierType::ACTIVE_SystemInvulnerability, "ACTIVE_SystemInvulnerability"},
        {StatsModifierType::PASSIVE_IncreaseMovementSpeed, "PASSIVE_IncreaseMovementSpeed"},
        {StatsModifierType::PASSIVE_IncresaseDefens, "PASSIVE_IncresaseDefens"},
        {StatsModifierType::ACTIVE_IncreaseMovementSpeed, "ACTIVE_IncreaseMovementSpeed"},
        {StatsModifierType::ABILITY_DASH_IncreaseSpeed, "ABILITY_DASH_IncreaseSpeed"},
        {StatsModifierType::ABILITY_DASH_IncreaseTime, "ABILITY_DASH_IncreaseTime"},
        {StatsModifierType::ABILITY_SMOKESCREEN_IncreaseSize, "ABILITY_SMOKESCREEN_IncreaseSize"},
        {StatsModifierType::ABILITY_SMOKESCREEN_IncreaseTime, "ABILITY_SMOKESCREEN_IncreaseTime"},
        {StatsModifierType::ABILITY_SUICIDE_IncreaseDamage, "ABILITY_SUICIDE_IncreaseDamage"},
        {StatsModifierType::ABILITY_SUICIDE_IncreaseRange, "ABILITY_SUICIDE_IncreaseRange"},
        {StatsModifierType::ABILITY_INVISIBILITY_DecreaseCeaseRate, "ABILITY_INVISIBILITY_DecreaseCeaseRate"},
        {StatsModifierType::ABILITY_INVISIBILITY_IncreaseTime, "ABILITY_INVISIBILITY_IncreaseTime"},
        {StatsModifierType::ABILITY_INVULNERABILITY_IncreaseTime, "ABILITY_INVULNERABILITY_IncreaseTime"},
        {StatsModifierType::ABILITY_INVULNERABILITY_DecreaseCooldown, "ABILITY_INVULNERABILITY_DecreaseCooldown"},
    }};
};
