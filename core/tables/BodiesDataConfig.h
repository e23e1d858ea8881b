#pragma once

#include "core/tables/BodyData.h"
#include "core/tables/BodyType.h"
#include "core/tools/OrderedMap.h"

#include <memory>
#include <vector>

// The bodies table: one row per body type, in insertion order. The game-settings record shares
// the table and can replace rows by key.
class BodiesDataConfig {
public:
    using Table = OrderedMap<int, std::shared_ptr<BodyData>>;

    static const std::shared_ptr<Table>& GetData();
    // Replaces the table; none keeps the current one.
    static void SetData(std::shared_ptr<Table> table);
    // The shared row of the type, or none when the table lacks it.
    static std::shared_ptr<const BodyData> GetStats(BodyType type);
    // The types offered for selection, in table order.
    static std::vector<int> GetAvailableBodies();

    static std::shared_ptr<Table> CreateBuiltIn();
    static void ResetForTests();
};
