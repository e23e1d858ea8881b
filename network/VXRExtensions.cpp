/*
 * Copies values between protocol messages and the client's local types and keeps no state. Vectors
 * going out pass through WireValue, while values coming in are taken as received, so a not-finite
 * coordinate or an odd port reaches the caller unchanged.
 */
#include "network/VXRExtensions.h"

void VXRExtensions::SetToUData(UVector2& data, engine::Vector2 vector) {
    data.set_x(WireValue(vector.x));
    data.set_y(WireValue(vector.y));
}

network::ServerLink::GameRoomProperties VXRExtensions::ConvertLocal(const messages::GameRoomProps& data) {
    network::ServerLink::GameRoomProperties room;
    room.Address = data.address();
    room.Options = data.options();
    room.Port = data.port();
    room.Stage = data.stage();
    room.Version = data.version();
    room.ActivePlayers = data.active_players();
    room.BundleId = data.bundle_id();
    room.TimeFromStart = data.timefromstart();
    return room;
}

network::RoomData::BattleMap VXRExtensions::ConvertLocal(const URoomMap& data) {
    return network::RoomData::BattleMap(data.mapid());
}

// The arguments are positional: round start, round length, warming, close.
network::RoomData::BattleTime VXRExtensions::ConvertLocal(const URoomBattleTime& data) {
    return network::RoomData::BattleTime(data.roundstarttime(), data.roundtime(), data.warmingtime(), data.closetime());
}
