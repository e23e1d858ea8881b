#pragma once

#include "engine/Math.h"
#include "network/ObjectId.h"
#include "network/RoomData.h"
#include "network/ServerLink.h"
#include "protocol/client_protocol.pb.h"
#include "protocol/messages.pb.h"

// Small conversions between protocol messages and local values.
class VXRExtensions {
public:
    static ObjectId ConvertLocal(const UObjectId& data) { return ObjectId(data); }
    // Writes x and y (a negative zero travels as +0).
    static void SetToUData(UVector2& data, engine::Vector2 vector);
    static engine::Vector2 SetFromUData(const UVector2& data) { return {data.x(), data.y()}; }
    static network::ServerLink::GameRoomProperties ConvertLocal(const messages::GameRoomProps& data);
    static network::RoomData::BattleMap ConvertLocal(const URoomMap& data);
    static network::RoomData::BattleTime ConvertLocal(const URoomBattleTime& data);

    // -0.0 is never written: both zeros travel as +0.
    static float NoNegativeZero(float value) { return value + 0.0F; }
    static double NoNegativeZero(double value) { return value + 0.0; }
    static engine::Vector2 NoNegativeZero(engine::Vector2 v) { return {v.x + 0.0F, v.y + 0.0F}; }
    // An angle about Z as it travels: wrapped into [0, 360), never -0.
    static float ToWireAngle(float degrees) { return NoNegativeZero(engine::WrapAngle(degrees)); }
};
