/*
 * Carries the client's conversation with the lobby, from opening the connection to reading out the
 * rooms it was offered. Connect throws away the old connection and hooks two listeners to a new
 * one; RequestGameRoom then sends the request on it. Connection reports pass through
 * OnConnectionState into SetState, while received frames go to OnData, which keeps a non-empty
 * room list for IsRoomsListAvailable and GetRoom. A generation number shared by Connect,
 * DetachCurrent and OnConnectionState keeps a discarded connection from changing the link's state.
 */
#include "network/ServerLink.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "network/Connection.h"
#include "protocol/WireRules.h"

namespace network {

ServerLink::ServerLink() = default;

ServerLink::~ServerLink() { DetachCurrent(); }

void ServerLink::DetachCurrent() {
    if (!socket) {
        return;
    }
    // Raised before the listeners are removed, so a report from the old connection that reaches
    // its comparison after this point returns without touching the state.
    ++generation;
    socket->OnStateChanged.Remove(stateListener);
    socket->OnReceivedData.Remove(dataListener);
    if (NetworkManager* manager = NetworkManager::Instance()) {
        manager->ThrowConnection(socket);
    } else {
        socket->Stop();
    }
    socket.reset();
}

// Stores the state twice: `state` holds just the latest value, while `changes` keeps each step for
// TakeStateChange.
void ServerLink::SetState(LinkState next) {
    state = next;
    changes.Push(next);
}

void ServerLink::Connect() {
    // Once detached the old connection reports nothing more, so what it left queued can go.
    DetachCurrent();
    // Restart is used here instead of SetState because a plain push would leave the old
    // connection's untaken changes in front of Connecting. It comes before the manager check, so a
    // missing manager reads as Connecting, then Error.
    state = LinkState::Connecting;
    changes.Restart(LinkState::Connecting);
    NetworkManager* manager = NetworkManager::Instance();
    if (manager == nullptr) {
        engine::Log::Error("Server link: the scene has no network manager");
        SetState(LinkState::Error);
        return;
    }
    manager->ReloadLobbyEndpoint();
    auto [host, port] = manager->GetAvailableServerLink();
    socket = manager->GetTCPConnection(host, port);
    // With no earlier socket the first Connect gives 1; a second one gets 2 from the detach and 3
    // here, so a listener still holding 1 no longer matches.
    unsigned current = ++generation;
    // The listener is stored in the connection itself, so capturing a shared pointer would make
    // the connection keep itself alive.
    std::weak_ptr<Connection> weak = socket;
    stateListener = socket->OnStateChanged.Add([this, weak, current] { OnConnectionState(weak, current); });
    dataListener = socket->OnReceivedData.Add([this](const std::string& bytes) { OnData(bytes); });
    socket->Connect();
}

void ServerLink::OnConnectionState(const std::weak_ptr<Connection>& connection, unsigned expected) {
    std::shared_ptr<Connection> current = connection.lock();
    if (!current || generation.load() != expected) {
        return;
    }
    // Each line is logged before the state changes, so whoever sees the state finds the line.
    switch (current->SocketState()) {
    case Connection::State::Error:
        engine::Log::Info("Server link error");
        // The reason, once: a later time-out replaces the connection's text without a report.
        engine::Log::Warning("Server link to " + current->Host() + ":" + std::to_string(current->Port()) +
                             " failed: " + current->SocketMessage());
        SetState(LinkState::Error);
        break;
    case Connection::State::Disconnected:
        engine::Log::Info("Server link disconnected");
        // LinkState has no value for a closed connection, so a close reads the same as a link that
        // never connected.
        SetState(LinkState::None);
        break;
    case Connection::State::Connected:
        engine::Log::Info("Server link connected");
        SetState(LinkState::Connected);
        break;
    case Connection::State::None:
        break;
    }
}

void ServerLink::RequestGameRoom() {
    // Without a connection the request is dropped, not kept for a later Connect.
    if (!socket) {
        return;
    }
    socket->Send(
        WireRules::Encode(BuildRoomRequest(engine::Application::Identifier(), engine::Application::Version())));
}

messages::Packet ServerLink::BuildRoomRequest(const std::string& bundleId, const std::string& version) {
    messages::Packet packet;
    messages::RequestGameRoom* request = packet.mutable_request_game_room();
    messages::GameRoomProps* props = request->mutable_props();
    props->set_bundle_id(bundleId);
    props->set_version(version);
    props->set_options("");
    // Calling mutable_conditions makes the submessage present in the request, even with a zero
    // inside.
    request->mutable_conditions()->set_stage_max(0);
    return packet;
}

void ServerLink::OnData(const std::string& bytes) {
    messages::Packet packet;
    if (!WireRules::Decode(bytes, packet)) {
        engine::Log::Warning("Server link: a lobby frame of " + std::to_string(bytes.size()) +
                             " bytes did not decode and was dropped");
        return;
    }
    switch (packet.packet_content_case()) {
    case messages::Packet::kDebugMessage:
        engine::Log::Info("Debug message: " + packet.debug_message());
        break;
    case messages::Packet::kGameRoomList:
        // An empty answer leaves the earlier list and its expiry as they were.
        if (packet.game_room_list().rooms_size() > 0) {
            RoomsRequestData data;
            data.RoomsList = packet.game_room_list();
            // A list received at 10.0 s expires at 13.0 s: it is available at 12.9 and no longer
            // at 13.0.
            data.ExpireTime = engine::Time::RealtimeSinceStartup() + static_cast<double>(RequestExpireTimeout);
            roomsData = std::move(data);
        }
        break;
    default:
        break;
    }
}

bool ServerLink::IsRoomsListAvailable() const {
    return roomsData.has_value() && roomsData->ExpireTime > engine::Time::RealtimeSinceStartup();
}

ServerLink::GameRoomProperties ServerLink::GetRoom(int index) const {
    GameRoomProperties room;
    // A negative or too large index also gives the empty room; with two rooms, 0 and 1 are valid.
    if (!roomsData || index < 0 || index >= roomsData->RoomsList.rooms_size()) {
        return room;
    }
    const messages::GameRoomProps& props = roomsData->RoomsList.rooms(index);
    room.Address = props.address();
    room.Options = props.options();
    room.Port = props.port();
    room.Stage = props.stage();
    room.Version = props.version();
    room.ActivePlayers = props.active_players();
    room.BundleId = props.bundle_id();
    room.TimeFromStart = props.timefromstart();
    return room;
}

} // namespace network
