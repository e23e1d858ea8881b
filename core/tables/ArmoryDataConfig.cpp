/*
 * Keeps the current table of weapons and abilities and finds rows in it by numeric id. The
 * built-in table is made from a literal list whose order determines the ids, and each entry
 * becomes a separately allocated row. SetData replaces the whole table and ResetForTests builds
 * the original content again. Rows are held by shared pointers, so a row handed out earlier
 * outlives the table it came from.
 */
#include "core/tables/ArmoryDataConfig.h"

#include "engine/Log.h"

#include <initializer_list>
#include <utility>

namespace {

// Returns the shared pointer by reference so that SetData and ResetForTests can assign to it. The
// built-in table is created on the first call, whichever function makes it.
std::shared_ptr<ArmoryDataConfig::Table>& Current() {
    static std::shared_ptr<ArmoryDataConfig::Table> table = ArmoryDataConfig::CreateBuiltIn();
    return table;
}

using C = CharacteristicType;

// Literal form of one row, filled by position: the three booleans are primary, passObstacles and
// indicator, in that order, and a swap between them would still compile.
struct BuiltInArmory {
    const char* name;
    const char* icon;
    ArmoryFireType fireType;
    int order;
    int objectId;
    float rotationSpeed;
    bool primary;
    bool passObstacles;
    bool indicator;
    // Refers to an array that lives as long as the row list in CreateBuiltIn, so the stats have to
    // be copied out before that function returns.
    std::initializer_list<std::pair<C, float>> stats;
};

} // namespace

// The caller sees the live pointer, which changes with SetData. The table behind it is not const,
// so edits through it reach all later lookups.
const std::shared_ptr<ArmoryDataConfig::Table>& ArmoryDataConfig::GetData() { return Current(); }

void ArmoryDataConfig::SetData(std::shared_ptr<Table> table) {
    // A null table is refused because GetStats dereferences the current one without a check.
    if (!table) {
        engine::Log::Warning("ArmoryDataConfig: no table given; the current table is kept");
        return;
    }
    // Code that still holds the old table or one of its rows keeps it alive; new lookups go to the
    // new table.
    Current() = std::move(table);
}

// Returns null for an unknown id instead of throwing, unlike AiBehaviorDataConfig::GetSettings, so
// callers must check. The result shares the table's row rather than copying it, and is const to
// keep callers from changing it.
std::shared_ptr<const ArmoryData> ArmoryDataConfig::GetStats(std::int32_t id) {
    // Find yields a pointer to the stored shared pointer, hence the second dereference when the
    // row is returned.
    const auto* row = Current()->Find(id);
    return row != nullptr ? *row : nullptr;
}

std::shared_ptr<ArmoryDataConfig::Table> ArmoryDataConfig::CreateBuiltIn() {
    using F = ArmoryFireType;
    // The position in this list is the row's id, from 0 for weapon_machinegun to 11 for
    // weapon_turel. Add new rows at the end, as an insertion in the middle shifts every id after
    // it. The object id is a separate number: weapon_sniperrifle has id 3 and object id 13, and
    // weapon_turel shares object id 0 with weapon_machinegun. Stats left out of a row read as 1
    // through GetStat, so ability_suicide, which lists no ARMORY_ReloadTime, gives 1 for it.
    const BuiltInArmory rows[] = {
        {"weapon_machinegun",
         "",
         F::Automatic,
         0,
         0,
         5.0F,
         true,
         false,
         false,
         {{C::ARMORY_Power, 10.0F}, {C::ARMORY_ReloadTime, 0.3F}, {C::ARMORY_Range, 5.0F}, {C::ARMORY_FlyTime, 0.15F}}},
        {"weapon_flamethrower",
         "",
         F::Automatic,
         0,
         1,
         1.0F,
         true,
         false,
         false,
         {{C::ARMORY_Power, 25.0F},
          {C::ARMORY_ReloadTime, 0.1F},
          {C::ARMORY_Range, 5.0F},
          {C::ARMORY_FlyTime, 0.5F},
          {C::ARMORY_AdditionalPower, 5.0F},
          {C::ARMORY_AdditionalTime, 2.0F},
          {C::ARMORY_RepeatTime, 0.1F},
          {C::ARMORY_AdditionalRepeatTime, 0.2F}}},
        {"weapon_rocketlauncher",
         "",
         F::Semi,
         0,
         2,
         1.0F,
         true,
         false,
         true,
         {{C::ARMORY_Power, 150.0F},
          {C::ARMORY_ReloadTime, 1.0F},
          {C::ARMORY_Range, 6.0F},
          {C::ARMORY_FlyTime, 0.7F},
          {C::ARMORY_DamageSplashRadius, 3.0F}}},
        {"weapon_sniperrifle",
         "",
         F::Semi,
         0,
         13,
         1.0F,
         true,
         false,
         true,
         {{C::ARMORY_Power, 150.0F},
          {C::ARMORY_ReloadTime, 2.0F},
          {C::ARMORY_Range, 10.0F},
          {C::ARMORY_FlyTime, 0.2F}}},
        {"weapon_acidgun",
         "",
         F::Semi,
         0,
         3,
         1.0F,
         true,
         false,
         true,
         {{C::ARMORY_Power, 100.0F},
          {C::ARMORY_MagicPower, -0.4F},
          {C::ARMORY_MagicTime, 5.0F},
          {C::ARMORY_ReloadTime, 1.0F},
          {C::ARMORY_Range, 7.0F},
          {C::ARMORY_FlyTime, 0.3F},
          {C::ARMORY_AdditionalPower, 5.0F},
          {C::ARMORY_AdditionalTime, 5.0F},
          {C::ARMORY_RepeatTime, 0.2F}}},
        {"weapon_rocketgrad",
         "",
         F::Automatic,
         0,
         4,
         1.0F,
         true,
         true,
         false,
         {{C::ARMORY_Power, 100.0F},
          {C::ARMORY_ReloadTime, 0.3F},
          {C::ARMORY_Range, 8.0F},
          {C::ARMORY_FlyTime, 1.0F},
          {C::ARMORY_DamageSplashRadius, 2.0F},
          {C::ARMORY_ScatterRadius, 2.0F},
          {C::ARMORY_EmittersCount, 18.0F}}},
        {"ability_toughbody",
         "icn_Ability_ToughBody",
         F::Semi,
         0,
         6,
         1.0F,
         false,
         false,
         true,
         {{C::ARMORY_MagicPower, -1.0F}, {C::ARMORY_MagicTime, 3.0F}, {C::ARMORY_ReloadTime, 15.0F}}},
        {"ability_toxicsmoke",
         "icn_Ability_ToxicSmoke",
         F::Semi,
         3,
         7,
         1.0F,
         false,
         false,
         true,
         {{C::ARMORY_MagicPower, 0.3F}, {C::ARMORY_MagicTime, 8.0F}, {C::ARMORY_ReloadTime, 20.0F}}},
        {"ability_turbo",
         "icn_Ability_Turbo",
         F::Semi,
         4,
         8,
         1.0F,
         false,
         false,
         true,
         {{C::ARMORY_MagicPower, 1.3F}, {C::ARMORY_MagicTime, 2.0F}, {C::ARMORY_ReloadTime, 10.0F}}},
        {"ability_invisibility",
         "icn_Ability_Invisibility",
         F::Semi,
         1,
         9,
         1.0F,
         false,
         false,
         true,
         {{C::ARMORY_MagicPower, 2.0F},
          {C::ARMORY_MagicTime, 10.0F},
          {C::ARMORY_ReloadTime, 20.0F},
          {C::ARMORY_TimeAccelerationByMoveCoef, 0.04F},
          {C::ARMORY_TimeAccelerationByDamageCoef, 0.3F}}},
        {"ability_suicide",
         "icn_Ability_Suicide",
         F::Semi,
         2,
         10,
         1.0F,
         false,
         false,
         true,
         {{C::ARMORY_Power, 500.0F}, {C::ARMORY_Range, 6.0F}, {C::ARMORY_MagicTime, 1.0F}}},
        {"weapon_turel",
         "",
         F::Automatic,
         0,
         0,
         1.0F,
         true,
         false,
         false,
         {{C::ARMORY_Power, 30.0F},
          {C::ARMORY_ReloadTime, 0.15F},
          {C::ARMORY_Range, 7.0F},
          {C::ARMORY_FlyTime, 0.15F}}},
    };
    auto table = std::make_shared<Table>();
    std::int32_t id = 0;
    for (const BuiltInArmory& r : rows) {
        // A new object for each entry; reusing one would make all ids point to the same row.
        auto row = std::make_shared<ArmoryData>();
        row->IconName = r.icon;
        row->ArmoryName = r.name;
        // Kept as a number in the row; ArmoryData::FireType casts it back.
        row->ArmoryFireType = static_cast<std::int32_t>(r.fireType);
        // The same value as the field's default, and the same for each built-in row.
        row->ParentArmoryId = -1;
        row->OrderNumber = r.order;
        row->ArmoryObjectId = r.objectId;
        row->RotationSpeed = r.rotationSpeed;
        row->IsPrimary = r.primary;
        row->PassObstacles = r.passObstacles;
        row->IsIndicatorActive = r.indicator;
        // Copies the listed stats alone, so the row itself records which stats it has, and GetStat
        // can tell a missing one from a stored value.
        for (const auto& [stat, value] : r.stats) {
            row->ActualStats.Set(stat, value);
        }
        // The id is used first and then raised, so the first row gets 0.
        table->Set(id++, row);
    }
    return table;
}

// Builds a new table instead of repairing the current one, so edits made to the old table or its
// rows do not carry over. Rows obtained earlier stay valid but no longer belong to the current
// table.
void ArmoryDataConfig::ResetForTests() { Current() = CreateBuiltIn(); }
