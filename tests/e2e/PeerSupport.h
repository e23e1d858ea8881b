#pragma once

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "protocol/WireRules.h"
#include "protocol/messages.pb.h"
#include "tests/e2e/ProcessSupport.h"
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

// What the clients sent to the room, decoded from the server's frame log.
struct RoomFrame {
    std::string connection;
    messages::GameRoomMessage message;
};

inline std::vector<RoomFrame> InboundRoomFrames(const ServerProcess& server) {
    std::vector<RoomFrame> frames;
    for (const std::string& line : server.FrameLogLines()) {
        std::istringstream words(line);
        std::string time;
        std::string connection;
        std::string direction;
        words >> time >> connection >> direction;
        if (connection.rfind("room:", 0) != 0 || direction != "in") {
            continue;
        }
        std::string bytes;
        for (std::string hex; words >> hex;) {
            bytes.push_back(static_cast<char>(std::stoi(hex, nullptr, 16)));
        }
        RoomFrame frame{connection, {}};
        if (bytes.size() >= 2 && WireRules::Decode(bytes.substr(2), frame.message)) {
            frames.push_back(std::move(frame));
        }
    }
    return frames;
}

// Waits (at most `seconds`) until a client has claimed the room's manager role, so that a second
// client started after it cannot take the role first however slowly the first one runs.
inline bool WaitForManagerClaim(const ServerProcess& server, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const RoomFrame& frame : InboundRoomFrames(server)) {
            if (frame.message.has_update_variables_request()) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// A claim of the manager role that outlasts a loaded machine's stalls (4 s by default, and a
// client that stalls past its renewal would lose the role to the other in mid-round).
inline void HoldManagerRoleLong(const std::string& runFolder) {
    std::ofstream(runFolder + "/data/network.json") << R"({"RoomManagerClaimTime":90})";
}

// Where a trace's "time" 0 lies on the machine's steady clock (its first line says), so that two
// clients' traces compare on one clock; 0 when the trace lacks it.
inline double SteadyOrigin(const std::vector<nlohmann::json>& trace) {
    for (const auto& e : trace) {
        if (e.value("event", "") == "trace_opened") {
            return e.value("steady_origin", 0.0);
        }
    }
    return 0.0;
}

} // namespace e2e
