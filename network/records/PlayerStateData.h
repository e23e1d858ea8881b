#pragma once

#include <cstdint>

#include "core/tables/BodyType.h"
#include "network/ObjectId.h"
#include "network/records/PlayerTransformData.h"
#include "network/records/StatsData.h"
#include "protocol/client_protocol.pb.h"

// Network record of one player's state: id, body type, body state, transform and stats. The
// transform and stats sub-records write straight into this record's message once attached.
class PlayerStateData {
public:
    PlayerStateData();
    PlayerStateData(const PlayerStateData&) = delete;
    PlayerStateData& operator=(const PlayerStateData&) = delete;

    const ObjectId& Id() const { return id; }
    // Copies the two numbers of the given id.
    void SetId(const ObjectId& value);
    ::BodyType BodyType() const { return bodyType; }
    void SetBodyType(::BodyType value);
    // A BattlePlayerBodyState value.
    std::int32_t BodyState() const { return bodyState; }
    void SetBodyState(std::int32_t value);

    PlayerTransformData& TransformData() { return transformData; }
    const PlayerTransformData& TransformData() const { return transformData; }
    ::StatsData& StatsData() { return statsData; }
    const ::StatsData& StatsData() const { return statsData; }
    const UPlayerState& UData() const { return uData; }

    // Sets the transform and attaches it to the message.
    void SetTransformData(engine::Vector2 position, float bodyRotation, float weaponRotation);
    // StatsData::SetData, then the stats are attached to the message.
    template <class Map>
    void SetStatsData(const Map& stats) {
        statsData.SetData(stats);
        AttachStats();
    }
    // Fills the whole record from a received state. The record may come from the pool with the
    // previous user's values: what the message does not carry is reset, not kept.
    void SetUData(const UPlayerState& message);

private:
    void AttachTransform();
    void AttachStats();

    ObjectId id;
    ::BodyType bodyType = ::BodyType::Training;
    std::int32_t bodyState = 0;
    UPlayerState uData;
    // Declared after uData: they refer into it once attached.
    PlayerTransformData transformData;
    ::StatsData statsData;
};
