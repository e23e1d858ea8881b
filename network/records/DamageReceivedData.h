/*
 * Holds two object ids and a reward count beside a protobuf message; callers read them through
 * const getters and change them through the setters.
 */
#pragma once

#include <cstdint>

#include "network/ObjectId.h"
#include "protocol/client_protocol.pb.h"

// Network record of a hit: who hit whom and the reward points the hit is worth.
class DamageReceivedData {
public:
    DamageReceivedData();
    DamageReceivedData(const DamageReceivedData&) = delete;
    DamageReceivedData& operator=(const DamageReceivedData&) = delete;

    // The reference points into this record, so it must not outlive it.
    const ObjectId& DamagerId() const { return damagerId; }
    void SetDamagerId(const ObjectId& value);
    const ObjectId& ReceiverId() const { return receiverId; }
    void SetReceiverId(const ObjectId& value);
    std::int32_t RewardCount() const { return rewardCount; }
    void SetRewardCount(std::int32_t value);
    const UDamageReceivedData& UData() const { return uData; }
    void SetUData(const UDamageReceivedData& message);

private:
    ObjectId damagerId;
    ObjectId receiverId;
    // Without the initialiser a plain integer would start indeterminate.
    std::int32_t rewardCount = 0;
    UDamageReceivedData uData;
};
