#pragma once

#include <string>

// One room of the lobby's room list (NetworkManager::ServerLink::GameRoomProperties), in a header
// of its own so that its readers need not see the lobby link and the protocol behind it.
struct GameRoomProperties {
    std::string Address;
    std::string Options;
    int Port = 0;
    int Stage = 0;
    std::string Version;
    int ActivePlayers = 0;
    std::string BundleId;
    float TimeFromStart = 0.0F;
};
