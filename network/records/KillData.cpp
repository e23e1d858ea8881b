/*
 * Stores the killer and victim ids in the fields and in the protobuf message at once, starting
 * from negative ids until a setter or SetUData supplies real ones.
 */
#include "network/records/KillData.h"

KillData::KillData() {
    SetKillerId(ObjectId::Negative());
    SetVictimId(ObjectId::Negative());
}

void KillData::SetKillerId(const ObjectId& value) {
    killerId.SetNetworkId(value.NetworkId());
    killerId.SetLocalId(value.LocalId());
    *uData.mutable_killerid() = killerId.UData();
}

void KillData::SetVictimId(const ObjectId& value) {
    victimId.SetNetworkId(value.NetworkId());
    victimId.SetLocalId(value.LocalId());
    *uData.mutable_victimid() = victimId.UData();
}

void KillData::SetUData(const UKillData& message) {
    SetKillerId(ObjectId(message.killerid()));
    // Both ids are replaced on each call, so a reused record keeps neither from an earlier kill.
    SetVictimId(ObjectId(message.victimid()));
}
