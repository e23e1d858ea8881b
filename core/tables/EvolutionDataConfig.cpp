/*
 * Builds the two-level built-in evolution tree and serves nodes by level from one process-wide
 * table, created on first use. Replacing the table affects later lookups, while nodes already
 * handed out stay alive through their shared pointers.
 */
#include "core/tables/EvolutionDataConfig.h"

#include "core/tables/BodyType.h"
#include "engine/Log.h"

namespace {

std::shared_ptr<EvolutionDataConfig::Table>& Current() {
    static std::shared_ptr<EvolutionDataConfig::Table> table = EvolutionDataConfig::CreateBuiltIn();
    return table;
}

// A body option with no prerequisite: the required type is none, and -1 fills the unused id.
EvolutionNode::EvolutionNodeStruct BodyOption(BodyType type) {
    return {static_cast<int>(type), UpgradeType::body, -1, UpgradeType::none};
}

} // namespace

const std::shared_ptr<EvolutionDataConfig::Table>& EvolutionDataConfig::GetData() { return Current(); }

void EvolutionDataConfig::SetData(std::shared_ptr<Table> table) {
    if (!table) {
        engine::Log::Warning("EvolutionDataConfig: no table given; the current table is kept");
        return;
    }
    Current() = std::move(table);
}

std::shared_ptr<const EvolutionNode> EvolutionDataConfig::GetEvolutionNode(int level) {
    const auto* node = Current()->Find(level);
    return node != nullptr ? *node : nullptr;
}

// This is a count, not the last level: the built-in tree gives 2, while its levels are 0 and 1, so
// GetEvolutionNode(2) returns none.
int EvolutionDataConfig::GetMaxLevel() { return static_cast<int>(Current()->size()); }

std::shared_ptr<EvolutionDataConfig::Table> EvolutionDataConfig::CreateBuiltIn() {
    auto table = std::make_shared<Table>();
    auto first = std::make_shared<EvolutionNode>();
    first->targetPoints = 50;
    first->availableUpgrades = {BodyOption(BodyType::Turbo), BodyOption(BodyType::Infected),
                                BodyOption(BodyType::Reaper), BodyOption(BodyType::Stalker),
                                BodyOption(BodyType::Armored)};
    auto second = std::make_shared<EvolutionNode>();
    second->targetPoints = 100;
    second->availableUpgrades = {BodyOption(BodyType::Terminator)};
    table->Set(0, first);
    table->Set(1, second);
    return table;
}

void EvolutionDataConfig::ResetForTests() { Current() = CreateBuiltIn(); }

// A node holds no floating-point fields, so only a missing row is rejected; reason is written only
// on failure.
bool IsStoredRowValid(const std::shared_ptr<EvolutionNode>& row, std::string& reason) {
    if (!row) {
        reason = "null row";
        return false;
    }
    return true;
}
