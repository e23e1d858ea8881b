/*
 * Writes each stat into a map for lookup and into the repeated list of the message that data
 * points to. BindTo and Unbind move that pointer between the record's own message and a parent's,
 * copying the list along.
 */
#include "network/records/StatsData.h"

#include "network/VXRExtensions.h"

void StatsData::SetActualStat(CharacteristicType stat, float value) {
    const float wireValue = VXRExtensions::NoNegativeZero(value);
    const auto key = static_cast<std::int32_t>(stat);
    actualStats.Set(stat, wireValue);
    // One entry object per stat: entries already listed for this stat show the new value too.
    for (UPlayerModifier& entry : *data->mutable_dataarray()) {
        // Setting one stat to 1 and then to 2 without a clear leaves two entries, both reading 2.
        if (entry.key() == key) {
            entry.set_value(wireValue);
        }
    }
    UPlayerModifier* entry = data->add_dataarray();
    entry->set_key(key);
    entry->set_value(wireValue);
}

void StatsData::SetUData(const UPlayerModifiersData* message) {
    if (message == nullptr) {
        return;
    }
    data->clear_dataarray();
    for (const UPlayerModifier& entry : message->dataarray()) {
        SetActualStat(static_cast<CharacteristicType>(entry.key()), entry.value());
    }
}

void StatsData::Reset() {
    // SetUData empties just the list; here the map goes too.
    actualStats.Clear();
    data->clear_dataarray();
}

void StatsData::BindTo(UPlayerModifiersData* target) {
    if (target == data) {
        return;
    }
    *target = *data;
    data = target;
}

void StatsData::Unbind() {
    if (data == &own) {
        return;
    }
    own = *data;
    data = &own;
}
