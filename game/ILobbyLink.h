#pragma once

#include "network/ServerLink.h"

#include <optional>

// What Game uses of the lobby link; the real one wraps NetworkManager::ServerLink, tests fake it.
class ILobbyLink {
public:
    using LinkState = NetworkManager::ServerLink::LinkState;
    using GameRoomProperties = NetworkManager::ServerLink::GameRoomProperties;

    virtual ~ILobbyLink() = default;
    // The latest state (diagnostics).
    virtual LinkState State() const = 0;
    // The oldest state change the link reported and Game has not yet taken, in order.
    virtual std::optional<LinkState> TakeStateChange() = 0;
    virtual void Connect() = 0;
    virtual void RequestGameRoom() = 0;
    virtual bool IsRoomsListAvailable() const = 0;
    virtual GameRoomProperties GetRoom(int index) const = 0;
};
