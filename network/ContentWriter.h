#pragma once

#include <string>
#include <vector>

#include "network/NetworkUser.h"
#include "network/records/PlayerStateData.h"

namespace google::protobuf {
class MessageLite;
}

namespace network {
class RoomData;
}

// Encodes ClientProtocolMessage contents straight from the records and users that own their
// parts, so a send copies nothing beyond serialisation, into the caller's buffer, whose memory is
// kept. The bytes are what the wire rules write for the same message built by copying.
class ContentWriter {
public:
    // `u_p_state_pack` listing each state's message in order (written even when empty).
    static void PlayersStatePack(const std::vector<const PlayerStateData*>& states, std::string& out);
    // `u_network_users_pack` listing each own user of the room, in the room's order.
    static void NetworkUsersPack(const network::RoomData& room, std::string& out);
    // The content whose one member, of that field number, is the message (written even when the
    // message is empty).
    static void Member(int fieldNumber, const google::protobuf::MessageLite& message, std::string& out);
};
