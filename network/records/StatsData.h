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
    // nullptr (an absent message) changes nothing; otherwise like SetData from the entries, except
    // that a key outside CharacteristicType is skipped and a stat listed again keeps one entry
    // with its last value (a peer's list costs its length, not its square).
    void SetUData(const UPlayerModifiersData* message);
    // Changes a stat's value in place (its entry in the message too); nothing when it is absent.
    void ReplaceStat(CharacteristicType stat, float value);
    // Forgets a stat and drops its entries from the message.
    void EraseStat(CharacteristicType stat);
    const UPlayerModifiersData& UData() const { return *data; }
    // Forgets every stat and empties the message.
    void Reset();

private:
    friend class PlayerStateData;

    bool ListsStat(std::int32_t key) const;
    void BindTo(UPlayerModifiersData* target);
    void Unbind();

    StatsMap actualStats;
    UPlayerModifiersData own;
    UPlayerModifiersData* data = &own;
};
