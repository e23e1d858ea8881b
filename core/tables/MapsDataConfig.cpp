/*
 * Serves map rows by id from one process-wide table that is built on first use and starts with a
 * single map under id 0.
 */
#include "core/tables/MapsDataConfig.h"

#include "engine/Log.h"

namespace {

std::shared_ptr<MapsDataConfig::Table>& Current() {
    static std::shared_ptr<MapsDataConfig::Table> table = MapsDataConfig::CreateBuiltIn();
    return table;
}

} // namespace

// The reference is to the holder itself, so it shows the new table after SetData; a copied pointer
// keeps the old one.
const std::shared_ptr<MapsDataConfig::Table>& MapsDataConfig::GetData() { return Current(); }

void MapsDataConfig::SetData(std::shared_ptr<Table> table) {
    if (!table) {
        engine::Log::Warning("MapsDataConfig: no table given; the current table is kept");
        return;
    }
    Current() = std::move(table);
}

std::shared_ptr<const MapData> MapsDataConfig::GetMap(int id) {
    const auto* row = Current()->Find(id);
    return row != nullptr ? *row : nullptr;
}

std::shared_ptr<MapsDataConfig::Table> MapsDataConfig::CreateBuiltIn() {
    auto table = std::make_shared<Table>();
    auto map = std::make_shared<MapData>();
    map->Id = "Map_0";
    table->Set(0, map);
    return table;
}

void MapsDataConfig::ResetForTests() { Current() = CreateBuiltIn(); }
