/*
 * Keeps the id and its copy in the message equal by sending the constructor and SetUData through
 * SetId.
 */
#include "network/records/UserDisconnectData.h"

UserDisconnectData::UserDisconnectData() { SetId(ObjectId::Negative()); }

void UserDisconnectData::SetId(const ObjectId& value) {
    id.SetNetworkId(value.NetworkId());
    id.SetLocalId(value.LocalId());
    *uData.mutable_id() = id.UData();
}

void UserDisconnectData::SetUData(const UPlayerDisconnect& message) { SetId(ObjectId(message.id())); }
