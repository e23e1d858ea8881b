/*
 * Keeps stat values in two places at once: a map for readers and a protobuf list for sending. Each
 * change goes to both, and the list lives either in the record's own message or in a parent's,
 * whichever the data pointer selects.
 */
#include "network/records/StatsData.h"

#include "network/VXRExtensions.h"

void StatsData::SetActualStat(CharacteristicType stat, float value) {
    // The record keeps the value (a receiver refuses one that is not finite); the wire form
    // never carries such a value.
    const float wireValue = VXRExtensions::WireValue(value);
    const auto key = static_cast<std::int32_t>(stat);
    // Adding 0.0F turns -0.0 into +0.0 and leaves other values as they are.
    actualStats.Set(stat, value + 0.0F);
    // One entry object per stat: entries already listed for this stat show the new value too.
    for (UPlayerModifier& entry : *data->mutable_dataarray()) {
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
    // Only the list is emptied; stats the new message lacks keep their value in actualStats.
    data->clear_dataarray();
    for (const UPlayerModifier& entry : message->dataarray()) {
        const std::int32_t key = entry.key();
        if (key < 0 || key >= CharacteristicTypeCount) {
            continue;
        }
        const auto stat = static_cast<CharacteristicType>(key);
        // With entries (k, 1) and (k, 5), the first is appended and the second overwrites it,
        // leaving one entry of 5.
        if (ListsStat(key)) {
            ReplaceStat(stat, entry.value());
        } else {
            SetActualStat(stat, entry.value());
        }
    }
}

bool StatsData::ListsStat(std::int32_t key) const {
    for (const UPlayerModifier& entry : data->dataarray()) {
        if (entry.key() == key) {
            return true;
        }
    }
    return false;
}

void StatsData::ReplaceStat(CharacteristicType stat, float value) {
    if (!actualStats.Contains(stat)) {
        return;
    }
    const float wireValue = VXRExtensions::WireValue(value);
    actualStats.Set(stat, value + 0.0F);
    const auto key = static_cast<std::int32_t>(stat);
    for (UPlayerModifier& entry : *data->mutable_dataarray()) {
        if (entry.key() == key) {
            entry.set_value(wireValue);
        }
    }
}

void StatsData::EraseStat(CharacteristicType stat) {
    actualStats.Erase(stat);
    const auto key = static_cast<std::int32_t>(stat);
    auto* entries = data->mutable_dataarray();
    // Runs backwards because a deletion shifts the later entries down, which would make a forward
    // loop skip one.
    for (int i = entries->size() - 1; i >= 0; --i) {
        if (entries->Get(i).key() == key) {
            entries->DeleteSubrange(i, 1);
        }
    }
}

void StatsData::Reset() {
    actualStats.Clear();
    data->clear_dataarray();
}

void StatsData::BindTo(UPlayerModifiersData* target) {
    if (target == data) {
        return;
    }
    *target = *data;
    // The target is not owned: it must stay alive until Unbind.
    data = target;
}

void StatsData::Unbind() {
    if (data == &own) {
        return;
    }
    // Copied before the pointer moves back, while the parent's message still exists.
    own = *data;
    data = &own;
}
