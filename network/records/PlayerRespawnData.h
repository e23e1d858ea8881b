#pragma once

#include "network/ObjectId.h"
#include "network/records/PlayerTransformData.h"
#include "protocol/client_protocol.pb.h"

// Network record of a respawn: the player and its transform at the respawn.
class PlayerRespawnData {
public:
    PlayerRespawnData();
    PlayerRespawnData(const PlayerRespawnData&) = delete;
    PlayerRespawnData& operator=(const PlayerRespawnData&) = delete;

    const ObjectId& Id() const { return id; }
    void SetId(const ObjectId& value);
    PlayerTransformData& TransformData() { return transformData; }
    const PlayerTransformData& TransformData() const { return transformData; }
    const UPlayerRespawnData& UData() const { return uData; }

    void SetTransformData(engine::Vector2 position, float bodyRotation, float weaponRotation);
    // Fills the whole record; a transform the message lacks is reset, not kept from the pool.
    void SetUData(const UPlayerRespawnData& message);

private:
    ObjectId id;
    UPlayerRespawnData uData;
    PlayerTransformData transformData;
};
