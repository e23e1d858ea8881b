#pragma once

#include <string>
#include <vector>

#include "network/NetworkUser.h"
#include "network/records/PlayerStateData.h"

// Encodes the two pack contents of a ClientProtocolMessage straight from the records and users
// that own the entries, so a tick copies no message. Each entry passes the wire rules
// (WireRules::EncodeTo), so the bytes are what WireRules::Encode writes for the same message built
// by copying.
class ContentWriter {
public:
    // `u_p_state_pack` listing each state's message in order (written even when empty).
    static std::string PlayersStatePack(const std::vector<const PlayerStateData*>& states);
    // `u_network_users_pack` listing each user's message in order.
    static std::string NetworkUsersPack(const std::vector<const NetworkUser*>& users);
};
