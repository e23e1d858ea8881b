/*
 * Mirrors the end of an armory object into a protobuf message: each setter of wire data updates
 * the field and its wire copy together, and SetUData reuses those setters for a received message.
 * The sender id stays outside this path.
 */
#include "network/records/ArmoryObjectState.h"

#include "network/VXRExtensions.h"

ArmoryObjectState::ArmoryObjectState() {
    SetId(ObjectId::Negative());
    SetOwnerId(ObjectId::Negative());
    SetIntersectPoint({});
}

void ArmoryObjectState::SetId(const ObjectId& value) {
    id.SetNetworkId(value.NetworkId());
    id.SetLocalId(value.LocalId());
    *uData.mutable_id() = id.UData();
}

void ArmoryObjectState::SetOwnerId(const ObjectId& value) {
    ownerId.SetNetworkId(value.NetworkId());
    ownerId.SetLocalId(value.LocalId());
    *uData.mutable_ownerid() = ownerId.UData();
}

void ArmoryObjectState::SetIntersectPoint(engine::Vector2 value) {
    intersectPoint = value;
    VXRExtensions::SetToUData(*uData.mutable_intersectpoint(), value);
}

void ArmoryObjectState::SetState(ArmoryObjectStateType value) {
    state = value;
    uData.set_state(static_cast<std::int32_t>(value));
}

void ArmoryObjectState::SetUData(const UArmoryObjectState& message) {
    SetId(ObjectId(message.id()));
    SetOwnerId(ObjectId(message.ownerid()));
    SetIntersectPoint(VXRExtensions::SetFromUData(message.intersectpoint()));
    // The enum has a fixed 32-bit type, so a number without an enumerator, such as 7, is kept and
    // comes back from State() unchanged.
    SetState(static_cast<ArmoryObjectStateType>(message.state()));
}
