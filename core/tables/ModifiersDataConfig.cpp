/*
 * Builds the fifteen built-in upgrade modifiers and serves them by id from one process-wide table,
 * created on first use. Row makes each of them permanent and limited to a single stat, and
 * StatsModifier::GetValue later applies the debuff sign when the value is read.
 */
#include "core/tables/ModifiersDataConfig.h"

#include "engine/Log.h"

namespace {

std::shared_ptr<ModifiersDataConfig::Table>& Current() {
    static std::shared_ptr<ModifiersDataConfig::Table> table = ModifiersDataConfig::CreateBuiltIn();
    return table;
}

// The value is stored unsigned by direction: isDebuff makes GetValue negate it, so a reduction is
// passed as a positive number with isDebuff true.
std::shared_ptr<StatsModifier> Row(StatsModifierType type, bool isDebuff, const char* icon, CharacteristicType stat,
                                   float value) {
    auto row = std::make_shared<StatsModifier>();
    row->iconName = icon;
    row->isDebuff = isDebuff;
    row->modifierName = type;
    // Negative means permanent, and StartTimer leaves it alone. The field's default of 0 would
    // mean already ended.
    row->endTime = -1.0F;
    row->modifiers.Set(stat, value);
    return row;
}

} // namespace

const std::shared_ptr<ModifiersDataConfig::Table>& ModifiersDataConfig::GetData() { return Current(); }

void ModifiersDataConfig::SetData(std::shared_ptr<Table> table) {
    if (!table) {
        engine::Log::Warning("ModifiersDataConfig: no table given; the current table is kept");
        return;
    }
    Current() = std::move(table);
}

// An unknown id and a null row both give none, so callers have one case to test.
std::shared_ptr<const StatsModifier> ModifiersDataConfig::GetModifier(int id) {
    const auto* row = Current()->Find(id);
    return row != nullptr ? *row : nullptr;
}

std::shared_ptr<ModifiersDataConfig::Table> ModifiersDataConfig::CreateBuiltIn() {
    using S = StatsModifierType;
    using C = CharacteristicType;
    auto table = std::make_shared<Table>();
    // The key is the modifier id, not the enum value: id 0 holds ARMORY_IncreaseShootRange, whose
    // value is 1. Here 0.2 adds a fifth to the range.
    table->Set(0, Row(S::ARMORY_IncreaseShootRange, false, "icnSkillAttackRange", C::ARMORY_Range, 0.2F));
    table->Set(1, Row(S::ARMORY_IncreaseShootSpeed, false, "icnSkillAttackSpeed", C::ARMORY_ReloadTime, 0.2F));
    table->Set(2, Row(S::PASSIVE_IncreaseMovementSpeed, false, "icnSkillMoveSpeed", C::PLAYER_MovementSpeed, 0.2F));
    table->Set(3, Row(S::ARMORY_IncreaseShootDamage, false, "icnSkillAttackDamage", C::ARMORY_Power, 0.2F));
    table->Set(4, Row(S::PASSIVE_IncresaseDefens, false, "icnSkillDefens", C::PLAYER_ReceivedDamageCoef, 0.2F));
    table->Set(5, Row(S::ABILITY_DASH_IncreaseSpeed, false, "icnDashIncSpeed", C::ABILITY_Power, 0.2F));
    table->Set(6, Row(S::ABILITY_DASH_IncreaseTime, false, "icnDashIncTime", C::ABILITY_Time, 0.2F));
    table->Set(7, Row(S::ABILITY_SMOKESCREEN_IncreaseSize, false, "icnSmokeScreenIncSize", C::ABILITY_Power, 0.2F));
    table->Set(8, Row(S::ABILITY_SMOKESCREEN_IncreaseTime, false, "icnSmokeScreenIncTime", C::ABILITY_Time, 0.2F));
    table->Set(9, Row(S::ABILITY_SUICIDE_IncreaseDamage, false, "icnSuicideIncDamage", C::ABILITY_Power, 0.2F));
    table->Set(10, Row(S::ABILITY_SUICIDE_IncreaseRange, false, "icnSuicideIncRange", C::ABILITY_Time, 0.2F));
    table->Set(11, Row(S::ABILITY_INVISIBILITY_DecreaseCeaseRate, false, "icnInvisibilityDecCeaseRate",
                       C::ABILITY_Power, 1.0F));
    table->Set(12, Row(S::ABILITY_INVISIBILITY_IncreaseTime, false, "icnInvisibilityIncTime", C::ABILITY_Time, 0.2F));
    table->Set(
        13, Row(S::ABILITY_INVULNERABILITY_IncreaseTime, false, "icnInvulnerabilityIncTime", C::ABILITY_Power, 0.2F));
    // The one built-in debuff: GetValue returns -0.2 for the cooldown, which shortens it by a
    // fifth.
    table->Set(14, Row(S::ABILITY_INVULNERABILITY_DecreaseCooldown, true, "icnInvulnerabilityDecCooldown",
                       C::ABILITY_Cooldown, 0.2F));
    return table;
}

void ModifiersDataConfig::ResetForTests() { Current() = CreateBuiltIn(); }
