/*
 * Holds a shot both as local fields and as the protobuf message that describes it. The setters for
 * wire values write the two together, so UData needs no build step before it is read. SetUData
 * goes through the same setters, which rebuilds a received message instead of copying it whole.
 */
#include "network/records/ArmoryObjectData.h"

#include "network/VXRExtensions.h"

#include <cmath>

namespace {

// The wire copy is taken from the target, so it must come after both numbers are set.
void CopyId(ObjectId& target, const ObjectId& value, UObjectId* wire) {
    target.SetNetworkId(value.NetworkId());
    target.SetLocalId(value.LocalId());
    *wire = target.UData();
}

bool Finite(engine::Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

} // namespace

// Going through the setters puts these defaults into the message too, and the last line makes the
// modifiers message present even with no stats.
ArmoryObjectData::ArmoryObjectData() {
    SetId(ObjectId::Negative());
    SetOwnerId(ObjectId::Negative());
    SetTargetId(ObjectId::Negative());
    SetStartPosition({});
    SetDirection({});
    uData.mutable_modifiersdata();
}

void ArmoryObjectData::SetId(const ObjectId& value) { CopyId(id, value, uData.mutable_id()); }
void ArmoryObjectData::SetOwnerId(const ObjectId& value) { CopyId(ownerId, value, uData.mutable_ownerid()); }
void ArmoryObjectData::SetTargetId(const ObjectId& value) { CopyId(targetId, value, uData.mutable_targetid()); }

void ArmoryObjectData::SetArmoryId(std::int32_t value) {
    armoryId = value;
    uData.set_armoryid(value);
}

void ArmoryObjectData::SetArmoryObjectId(std::int32_t value) {
    armoryObjectId = value;
    uData.set_armoryobjectid(value);
}

void ArmoryObjectData::SetAdvancedObjectSettings(std::int32_t value) {
    advancedObjectSettings = value;
    uData.set_advancedobjectsettings(value);
}

void ArmoryObjectData::SetStartPosition(engine::Vector2 value) {
    startPosition = value;
    VXRExtensions::SetToUData(*uData.mutable_startposition(), value);
}

void ArmoryObjectData::SetDirection(engine::Vector2 value) {
    direction = value;
    VXRExtensions::SetToUData(*uData.mutable_direction(), value);
}

// The argument must not be this record's own ArmoryStatsData, because stats is cleared before the
// argument is read.
void ArmoryObjectData::SetStatsData(const StatsMap& data) {
    stats.Clear();
    UPlayerModifiersData* wire = uData.mutable_modifiersdata();
    wire->clear_dataarray();
    for (const auto& [stat, value] : data) {
        // The record keeps the value (a receiver refuses one that is not finite); the wire form
        // never carries such a value.
        stats.Set(stat, value + 0.0F);
        // A NaN therefore stays in stats but goes out as 0, while -0.0 becomes +0 in both.
        UPlayerModifier* entry = wire->add_dataarray();
        entry->set_key(static_cast<std::int32_t>(stat));
        entry->set_value(VXRExtensions::WireValue(value));
    }
}

float ArmoryObjectData::GetStat(CharacteristicType type) const {
    const float* value = stats.Find(type);
    return value != nullptr ? *value : 0.0F;
}

// Tests the local fields, since the message already has 0 in place of any number that is not
// finite.
bool ArmoryObjectData::IsFinite() const { return Finite(startPosition) && Finite(direction) && StatsAreFinite(stats); }

// senderId is left as it was, so whoever receives the record sets it separately.
void ArmoryObjectData::SetUData(const UArmoryObjectData& message) {
    SetId(ObjectId(message.id()));
    SetOwnerId(ObjectId(message.ownerid()));
    SetTargetId(ObjectId(message.targetid()));
    SetArmoryId(message.armoryid());
    SetArmoryObjectId(message.armoryobjectid());
    SetAdvancedObjectSettings(message.advancedobjectsettings());
    SetStartPosition(VXRExtensions::SetFromUData(message.startposition()));
    SetDirection(VXRExtensions::SetFromUData(message.direction()));
    StatsMap received;
    for (const UPlayerModifier& entry : message.modifiersdata().dataarray()) {
        // A key outside the enumeration names no stat; skipping it keeps a long list cheap.
        if (entry.key() < 0 || entry.key() >= CharacteristicTypeCount) {
            continue;
        }
        received.Set(static_cast<CharacteristicType>(entry.key()), entry.value());
    }
    SetStatsData(received);
    // A reused record may still point to the armory of an earlier local shot.
    provider.Reset();
}
