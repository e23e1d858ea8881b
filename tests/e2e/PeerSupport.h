#pragma once

#include <string>

#include "engine/Application.h"
#include "network/proto/WireRules.h"
#include "network/proto/messages.pb.h"
#include "tests/network/NetTestSupport.h"

namespace e2e {

// Joins the room that the stand-in server offers first, as the game does: asks the lobby for a
// room, connects to it and reads the user id that the room gives. Returns that id, or 0 when a
// step fails.
inline int JoinFirstRoom(int lobbyPort, nettest::RawSocket& room) {
    nettest::RawSocket lobby = nettest::RawSocket::ConnectTo(lobbyPort);
    messages::Packet packet;
    auto* request = packet.mutable_request_game_room();
    request->mutable_props()->set_bundle_id(engine::Application::Identifier());
    request->mutable_props()->set_version(engine::Application::Version());
    request->mutable_conditions()->set_stage_max(0);
    std::string body;
    messages::Packet reply;
    if (!lobby.WriteFrame(WireRules::Encode(packet)) || !lobby.ReadFrame(body) || !WireRules::Decode(body, reply) ||
        reply.game_room_list().rooms_size() == 0) {
        return 0;
    }
    room = nettest::RawSocket::ConnectTo(reply.game_room_list().rooms(0).port());
    messages::GameRoomMessage entered;
    if (!room.ReadFrame(body) || !WireRules::Decode(body, entered)) {
        return 0;
    }
    return entered.user_entered().id();
}

} // namespace e2e
