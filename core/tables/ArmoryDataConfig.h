#pragma once

#include "core/tables/ArmoryData.h"
#include "core/tools/OrderedMap.h"

#include <cstdint>
#include <memory>

// The armory table: every weapon and ability by armory id. Shared with the game-settings record,
// which writes its stored rows into it by key.
class ArmoryDataConfig {
public:
    using Table = OrderedMap<std::int32_t, std::shared_ptr<ArmoryData>>;

    static const std::shared_ptr<Table>& GetData();
    // Replaces the table; none keeps the current one.
    static void SetData(std::shared_ptr<Table> table);
    // The shared row (callers must not change it), or none when the id is absent.
    static std::shared_ptr<const ArmoryData> GetStats(std::int32_t id);

    static std::shared_ptr<Table> CreateBuiltIn();
    static void ResetForTests();
};
