#pragma once

#include "core/tables/CharacteristicType.h"
#include "core/tools/OrderedMap.h"
#include "protocol/client_protocol.pb.h"

// Network record of stat values by CharacteristicType. The message holds the stats of the
// latest fill, one entry per stat; actualStats keeps every stat ever set.
class StatsData {
public:
    using StatsMap = ::StatsMap;

    StatsData() = default;
    StatsData(const StatsData&) = delete;
    StatsData& operator=(const StatsData&) = delete;

    const StatsMap& ActualStats() const { return actualStats; }
    // Stores the value and appends the stat's entry to the message (every call appends).
    void SetActualStat(CharacteristicType stat, float value);
    // Clears the message's list, then sets each entry in the map's order. Any map of
    // (CharacteristicType, float) pairs will do.
    template <class Map>
    void SetData(const Map& stats) {
        data->clear_dataarray();
        for (const auto& [stat, value] : stats) {
            SetActualStat(stat, value);
        }
    }
    // nullptr (an absent message) changes nothing; otherwise like SetData from the entries.
    void SetUData(const UPlayerModifiersData* message);
    const UPlayerModifiersData& UData() const { return *data; }
    // Forgets every stat and empties the message.
    void Reset();

private:
    friend class PlayerStateData;

    void BindTo(UPlayerModifiersData* target);
    void Unbind();

    StatsMap actualStats;
    UPlayerModifiersData own;
    UPlayerModifiersData* data = &own;
};
