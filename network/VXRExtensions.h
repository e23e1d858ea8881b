#pragma once

#include <cmath>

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
    // Writes x and y as WireValue does.
    static void SetToUData(UVector2& data, engine::Vector2 vector);
    static engine::Vector2 SetFromUData(const UVector2& data) { return {data.x(), data.y()}; }
    static network::ServerLink::GameRoomProperties ConvertLocal(const messages::GameRoomProps& data);
    static network::RoomData::BattleMap ConvertLocal(const URoomMap& data);
    static network::RoomData::BattleTime ConvertLocal(const URoomBattleTime& data);

    // What a record writes for the wire: -0.0 travels as +0, and a number that is not finite as 0,
    // so that nothing this client sends can stretch or break another client's battle.
    static float WireValue(float value) { return std::isfinite(value) ? value + 0.0F : 0.0F; }
    static double WireValue(double value) { return std::isfinite(value) ? value + 0.0 : 0.0; }
    static engine::Vector2 WireValue(engine::Vector2 v) { return {WireValue(v.x), WireValue(v.y)}; }
};
