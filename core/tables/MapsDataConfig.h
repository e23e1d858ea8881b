#pragma once

#include "core/tables/MapData.h"
#include "core/tools/OrderedMap.h"

#include <memory>

// The maps table: map id to the map's template name. Shared with the game-settings record.
class MapsDataConfig {
public:
    using Table = OrderedMap<int, std::shared_ptr<MapData>>;

    static const std::shared_ptr<Table>& GetData();
    // Replaces the table; none keeps the current one.
    static void SetData(std::shared_ptr<Table> table);
    // The row, or none when the id is absent.
    static std::shared_ptr<const MapData> GetMap(int id);

    static std::shared_ptr<Table> CreateBuiltIn();
    static void ResetForTests();
};
