#pragma once

#include <cstdint>

#include "core/tables/CharacteristicType.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "network/ObjectId.h"
#include "protocol/client_protocol.pb.h"

// Network record of a shot: which template to create, where, along which vector and with which
// stats. The wire message is kept equal to the fields.
class ArmoryObjectData {
public:
    ArmoryObjectData();
    ArmoryObjectData(const ArmoryObjectData&) = delete;
    ArmoryObjectData& operator=(const ArmoryObjectData&) = delete;

    const ObjectId& Id() const { return id; }
    void SetId(const ObjectId& value);
    const ObjectId& OwnerId() const { return ownerId; }
    void SetOwnerId(const ObjectId& value);
    const ObjectId& TargetId() const { return targetId; }
    void SetTargetId(const ObjectId& value);
    std::int32_t ArmoryId() const { return armoryId; }
    void SetArmoryId(std::int32_t value);
    std::int32_t ArmoryObjectId() const { return armoryObjectId; }
    void SetArmoryObjectId(std::int32_t value);
    std::int32_t AdvancedObjectSettings() const { return advancedObjectSettings; }
    void SetAdvancedObjectSettings(std::int32_t value);
    engine::Vector2 StartPosition() const { return startPosition; }
    void SetStartPosition(engine::Vector2 value);
    engine::Vector2 Direction() const { return direction; }
    void SetDirection(engine::Vector2 value);

    // The stats of the latest fill only: a reused record never shows an earlier shot's stat.
    const StatsMap& ArmoryStatsData() const { return stats; }
    void SetStatsData(const StatsMap& data);
    // The shot's stat, 0 when absent.
    float GetStat(CharacteristicType type) const;

    // The armory component that built the shot, on the shooter's client only. A weak handle: the
    // armory sits in a higher layer and may be destroyed while its shot flies.
    engine::Component* Provider() const { return provider.Get(); }
    void SetProvider(engine::Component* value) { provider = value; }

    // The room user that sent a received record (-1 for a record made here); not on the wire.
    std::int32_t SenderId() const { return senderId; }
    void SetSenderId(std::int32_t value) { senderId = value; }

    // Positions, direction and stats are all finite.
    bool IsFinite() const;

    const UArmoryObjectData& UData() const { return uData; }
    // Fills every field from a received message; Provider none.
    void SetUData(const UArmoryObjectData& message);

private:
    ObjectId id;
    ObjectId ownerId;
    ObjectId targetId;
    std::int32_t armoryId = 0;
    std::int32_t armoryObjectId = 0;
    std::int32_t advancedObjectSettings = 0;
    engine::Vector2 startPosition;
    engine::Vector2 direction;
    StatsMap stats;
    engine::Handle<engine::Component> provider;
    std::int32_t senderId = -1;
    UArmoryObjectData uData;
};
