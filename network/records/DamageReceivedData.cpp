/*
 * Keeps the two ids and the reward of a hit equal in the fields and in the protobuf message. The
 * constructor and SetUData both go through the setters, so new and received records follow the
 * same path.
 */
#include "network/records/DamageReceivedData.h"

DamageReceivedData::DamageReceivedData() {
    // Running the setters here also creates both id submessages, so a record sent unfilled carries
    // the negative ids rather than missing ones.
    SetDamagerId(ObjectId::Negative());
    SetReceiverId(ObjectId::Negative());
}

void DamageReceivedData::SetDamagerId(const ObjectId& value) {
    damagerId.SetNetworkId(value.NetworkId());
    damagerId.SetLocalId(value.LocalId());
    *uData.mutable_damagerid() = damagerId.UData();
}

void DamageReceivedData::SetReceiverId(const ObjectId& value) {
    receiverId.SetNetworkId(value.NetworkId());
    receiverId.SetLocalId(value.LocalId());
    *uData.mutable_receiverid() = receiverId.UData();
}

void DamageReceivedData::SetRewardCount(std::int32_t value) {
    rewardCount = value;
    uData.set_rewardcount(value);
}

void DamageReceivedData::SetUData(const UDamageReceivedData& message) {
    SetDamagerId(ObjectId(message.damagerid()));
    SetReceiverId(ObjectId(message.receiverid()));
    SetRewardCount(message.rewardcount());
}
