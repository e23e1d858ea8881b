#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "network/GameRoomProperties.h"
#include "network/StateChanges.h"
#include "protocol/messages.pb.h"

namespace network {

class Connection;

// The game's link to the lobby: connects to the lobby endpoint, asks for a room that fits this
// build and keeps a non-empty answer usable for RequestExpireTimeout seconds.
class ServerLink {
public:
    enum class LinkState { None = 0, Connecting = 1, Connected = 2, Error = 3 };

    // One room of a list.
    using GameRoomProperties = ::GameRoomProperties;

    // The last non-empty room list; it expires by the monotonic real-time clock.
    struct RoomsRequestData {
        messages::GameRoomList RoomsList;
        double ExpireTime = 0.0;
    };

    static constexpr float RequestExpireTimeout = 3.0F;

    ServerLink();
    ServerLink(const ServerLink&) = delete;
    ServerLink& operator=(const ServerLink&) = delete;
    // Detaches from the current connection and throws it away.
    ~ServerLink();

    // Throws the current connection away (if any) and opens a new one to the lobby endpoint.
    void Connect();
    // Sends the room request for this application on the current connection (queued until it opens).
    void RequestGameRoom();
    // True while a received room list has not expired.
    bool IsRoomsListAvailable() const;
    // The room at `index` of the last list (expired or not); empty values before any list.
    GameRoomProperties GetRoom(int index) const;
    // The latest state, whichever thread reported it.
    LinkState State() const { return state.load(); }
    // The oldest state change not yet taken (main thread): every change the link went through
    // since the last Connect, in order, Connecting first.
    std::optional<LinkState> TakeStateChange() { return changes.Take(); }

    // The current lobby connection (tests and diagnostics).
    const std::shared_ptr<Connection>& Socket() const { return socket; }

    // The room request of an application: `props` {bundle id, version, empty options} and
    // `conditions` {stage_max 0}.
    static messages::Packet BuildRoomRequest(const std::string& bundleId, const std::string& version);

    // Handles one received lobby frame (the connection's data listener).
    void OnData(const std::string& bytes);

private:
    void OnConnectionState(const std::weak_ptr<Connection>& connection, unsigned generation);
    void DetachCurrent();
    void SetState(LinkState next);

    std::optional<RoomsRequestData> roomsData;
    std::shared_ptr<Connection> socket;
    int stateListener = 0;
    int dataListener = 0;
    // Identifies the current connection to its state listener; a thrown one no longer matches.
    std::atomic<unsigned> generation{0};
    std::atomic<LinkState> state{LinkState::None};
    StateChanges<LinkState> changes;
};

} // namespace network

// The game spells this class NetworkManager::ServerLink too; the alias lives in NetworkManager.
#include "network/NetworkManager.h"
