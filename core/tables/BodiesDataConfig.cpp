/*
 * Holds the current bodies table, starting from built-in rows, and answers lookups on it. The
 * accessors share one pointer slot: SetData and ResetForTests put another table into it, and later
 * lookups read that one. Code that copied the old pointer keeps the old table alive and does not
 * see the change. The check at the end judges a single stored row and does not touch the table.
 */
#include "core/tables/BodiesDataConfig.h"

#include "engine/Log.h"

#include <cmath>

namespace {

// Built on the first call, so it does not depend on the initialisation order of other statics.
// CreateBuiltIn must therefore never call this function, or the initialisation would re-enter
// itself. The reference lets the setters replace the table.
std::shared_ptr<BodiesDataConfig::Table>& Current() {
    static std::shared_ptr<BodiesDataConfig::Table> table = BodiesDataConfig::CreateBuiltIn();
    return table;
}

// The columns in which the built-in bodies differ; MakeRow fills in the values they have in
// common.
struct BuiltInBody {
    BodyType type;
    const char* bodyName;
    const char* iconName;
    float viewHealth;
    float viewPower;
    float viewSpeed;
    std::vector<int> armories;
    bool available;
    float health;
    float speed;
};

std::shared_ptr<BodyData> MakeRow(const BuiltInBody& b) {
    using C = CharacteristicType;
    auto row = std::make_shared<BodyData>();
    row->iconName = b.iconName;
    row->bodyName = b.bodyName;
    row->viewHealth = b.viewHealth;
    row->viewPower = b.viewPower;
    row->viewSpeed = b.viewSpeed;
    row->skinId = static_cast<int>(b.type);
    row->ArmoriesId = b.armories;
    row->RewardPerDamageCoef = 1;
    row->HealthRestDelay = 5.0F;
    row->HealthRestSpeed = 0.1F;
    row->HealthPerRest = 10;
    row->AvailableInRoulette = b.available;
    // Current and maximum health both come from the one column, so a body starts full: Armored
    // gets 600 for each. The view figures are separate columns, not derived from it: Training also
    // shows 1.0, with 250.
    row->stats.Set(C::PLAYER_CurrentHealths, b.health);
    row->stats.Set(C::PLAYER_CurrentArmour, 0.0F);
    row->stats.Set(C::PLAYER_MaxHealths, b.health);
    row->stats.Set(C::PLAYER_MaxArmour, 0.0F);
    row->stats.Set(C::PLAYER_ReceivedDamageCoef, 1.0F);
    row->stats.Set(C::PLAYER_MovementSpeed, b.speed);
    return row;
}

} // namespace

// Returns the slot itself, so a caller that keeps the reference sees a later replacement; one that
// needs a stable table must copy the pointer.
const std::shared_ptr<BodiesDataConfig::Table>& BodiesDataConfig::GetData() { return Current(); }

void BodiesDataConfig::SetData(std::shared_ptr<Table> table) {
    if (!table) {
        engine::Log::Warning("BodiesDataConfig: no table given; the current table is kept");
        return;
    }
    Current() = std::move(table);
}

std::shared_ptr<const BodyData> BodiesDataConfig::GetStats(BodyType type) {
    const auto* row = Current()->Find(static_cast<int>(type));
    // None both for an absent body and for a key whose stored row is null.
    return row != nullptr ? *row : nullptr;
}

std::vector<int> BodiesDataConfig::GetAvailableBodies() {
    std::vector<int> bodies;
    for (const auto& [type, row] : *Current()) {
        // With the built-in rows this leaves out Training and Terminator and gives the other five.
        if (row && row->AvailableInRoulette) {
            bodies.push_back(type);
        }
    }
    return bodies;
}

std::shared_ptr<BodiesDataConfig::Table> BodiesDataConfig::CreateBuiltIn() {
    using B = BodyType;
    // The braces hold armory ids. Terminator's 6 to 10 are the second ids of the five selectable
    // bodies, so a change to one of those armory rows affects both.
    const BuiltInBody rows[] = {
        {B::Training, "body_Training", "icnBrown", 1.0F, 1.0F, 1.0F, {0}, false, 250.0F, 3.0F},
        {B::Armored, "body_Armory", "icnArmored", 1.0F, 0.8F, 0.6F, {2, 6}, true, 600.0F, 3.0F},
        {B::Infected, "body_Toxic", "icnInfected", 0.66F, 0.6F, 0.8F, {4, 7}, true, 400.0F, 4.0F},
        {B::Turbo, "body_Turbo", "icnTurbo", 0.5F, 0.7F, 1.0F, {1, 8}, true, 300.0F, 5.0F},
        {B::Stalker, "body_Stalker", "icnStalker", 0.66F, 0.8F, 0.6F, {3, 9}, true, 400.0F, 3.0F},
        {B::Reaper, "body_Reaper", "icnReaper", 0.66F, 1.0F, 0.8F, {5, 10}, true, 400.0F, 4.0F},
        {B::Terminator,
         "body_Terminator",
         "icnTerminator",
         1.0F,
         1.0F,
         1.0F,
         {11, 6, 7, 8, 9, 10},
         false,
         300.0F,
         2.0F},
    };
    auto table = std::make_shared<Table>();
    for (const BuiltInBody& b : rows) {
        table->Set(static_cast<int>(b.type), MakeRow(b));
    }
    return table;
}

void BodiesDataConfig::ResetForTests() { Current() = CreateBuiltIn(); }

bool IsStoredRowValid(const std::shared_ptr<BodyData>& row, std::string& reason) {
    // Comes first, since the checks below dereference the row.
    if (!row) {
        reason = "null row";
        return false;
    }
    if (!std::isfinite(row->viewHealth) || !std::isfinite(row->viewPower) || !std::isfinite(row->viewSpeed) ||
        !std::isfinite(row->HealthRestDelay) || !std::isfinite(row->HealthRestSpeed) || !StatsAreFinite(row->stats)) {
        reason = "non-finite number";
        return false;
    }
    // Only the presence of an id is checked, not whether the armory table has it.
    if (row->ArmoriesId.empty()) {
        reason = "no weapon";
        return false;
    }
    return true;
}
