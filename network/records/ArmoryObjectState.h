#pragma once

#include <cstdint>

#include "engine/Math.h"
#include "network/ObjectId.h"
#include "protocol/client_protocol.pb.h"

// The end kind of an armory object.
enum class ArmoryObjectStateType : std::int32_t {
    Predeactivate = 0,
    Deactivate = 1,
    Interaction = 2,
};

// Network record of the end of an armory object. The wire message is kept equal to the fields.
class ArmoryObjectState {
public:
    ArmoryObjectState();
    ArmoryObjectState(const ArmoryObjectState&) = delete;
    ArmoryObjectState& operator=(const ArmoryObjectState&) = delete;

    const ObjectId& Id() const { return id; }
    void SetId(const ObjectId& value);
    const ObjectId& OwnerId() const { return ownerId; }
    void SetOwnerId(const ObjectId& value);
    engine::Vector2 IntersectPoint() const { return intersectPoint; }
    void SetIntersectPoint(engine::Vector2 value);
    ArmoryObjectStateType State() const { return state; }
    void SetState(ArmoryObjectStateType value);

    // The room user that sent a received record (-1 for a record made here); not on the wire.
    std::int32_t SenderId() const { return senderId; }
    void SetSenderId(std::int32_t value) { senderId = value; }

    const UArmoryObjectState& UData() const { return uData; }
    void SetUData(const UArmoryObjectState& message);

private:
    ObjectId id;
    ObjectId ownerId;
    engine::Vector2 intersectPoint;
    ArmoryObjectStateType state = ArmoryObjectStateType::Predeactivate;
    std::int32_t senderId = -1;
    UArmoryObjectState uData;
};
