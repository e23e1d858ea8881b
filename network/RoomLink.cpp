#include "network/RoomLink.h"

#include <chrono>
#include <cmath>
#include <cstddef>

#include <google/protobuf/arena.h>

#include "core/UserDataStorage.h"
#include "core/tables/NamesDataConfig.h"
#include "engine/Log.h"
#include "network/Connection.h"
#include "network/ContentWriter.h"
#include "protocol/WireRules.h"
#include "network/records/ArmoryObjectData.h"
#include "network/records/ArmoryObjectState.h"

namespace network {

namespace {

std::string LocalNickname() {
    return UserDataStorage::IsActive() ? UserDataStorage::Instance().Nickname() : std::string();
}

} // namespace

// The messages of one received frame live in an arena that is emptied when the frame is done. Its
// first block belongs to the link and outlives every reset, so a steady stream of frames no
// bigger than the block parses without touching the heap; a bigger frame borrows more blocks for
// its own parse only.
struct RoomLink::Inbound {
    static constexpr std::size_t BlockSize = 32 * 1024;

    Inbound() : block(std::make_unique<char[]>(BlockSize)), arena(Options(block.get())) {}

    static google::protobuf::ArenaOptions Options(char* initial) {
        google::protobuf::ArenaOptions options;
        options.initial_block = initial;
        options.initial_block_size = BlockSize;
        return options;
    }

    template <class Message>
    Message& New() {
        return *google::protobuf::Arena::CreateMessage<Message>(&arena);
    }

    std::unique_ptr<char[]> block;
    google::protobuf::Arena arena;
};

RoomLink::RoomLink() : data(std::make_unique<RoomData>()), inbound(std::make_unique<Inbound>()) {
    float claimTime = 4.0F;
    if (const NetworkManager* network = NetworkManager::Instance()) {
        claimTime = static_cast<float>(network->RoomManagerClaimTime);
    }
    messages::UpdateGameRoomVariableRequest* claim =
        uManagerClaimData.mutable_update_variables_request()->add_requests();
    claim->set_key(ManagerIdKey);
    claim->set_lock_timeout(claimTime);
    uRoomChangeStageData.mutable_set_stage_request();
    uCommandData.set_command(messages::SyncRequest);
}

RoomLink::~RoomLink() {
    {
        std::lock_guard lock(outgoingData.mutex);
        stopSendThread = true;
    }
    outgoingData.changed.notify_all();
    if (clientSendThread.joinable()) {
        clientSendThread.join();
    }
    DetachCurrent(!thrown);
}

// ---- connection ----

void RoomLink::Connect(const ServerLink::GameRoomProperties& roomProperties) {
    data = std::make_unique<RoomData>();
    broadcastUserId = 0;
    disconnected = false;
    reportedDrops.clear();
    DetachCurrent(!thrown);
    thrown = false;
    {
        std::lock_guard lock(outgoingData.mutex);
        outgoingData.Clear();
    }
    state = LinkState::Connecting;

    NetworkManager* manager = NetworkManager::Instance();
    if (manager == nullptr) {
        engine::Log::Error("Room link: the scene has no network manager");
        state = LinkState::Error;
        return;
    }
    std::shared_ptr<Connection> socket = manager->GetTCPConnection(roomProperties.Address, roomProperties.Port);
    const unsigned current = ++generation;
    std::weak_ptr<Connection> weak = socket;
    stateListener = socket->OnStateChanged.Add([this, weak, current] { OnConnectionState(weak, current); });
    dataListener = socket->OnReceivedData.Add([this](const std::string& bytes) { OnData(bytes); });
    overLimitListener = socket->OnOverLimitReceived.Add([this] { OnOverLimit(); });
    {
        std::lock_guard lock(socketMutex);
        socketTCP = socket;
    }
    socket->Connect();
    if (!clientSendThread.joinable()) {
        clientSendThread = std::thread([this] { SendData(); });
    }
}

void RoomLink::SetInboundPumped(bool pumped) {
    inboundPumped = pumped;
    if (!pumped) {
        data->IncomingMessages().Clear();
    }
}

void RoomLink::Disconnect() {
    if (disconnected) {
        return;
    }
    disconnected = true;
    for (const ObjectId& id : data->GetLocalPlayersIds()) {
        PoolObject<UserDisconnectData>* departure = NetworkManager::ProtocolPool().Get<UserDisconnectData>();
        departure->Original.SetId(id);
        SendDisconnectEvent(departure);
    }
    if (!WaitForBroadcasts(DisconnectFlushSeconds)) {
        engine::Log::Warning("Room link: departures still queued after " + std::to_string(DisconnectFlushSeconds) +
                             " s; closing anyway");
    }
    std::shared_ptr<Connection> socket = CurrentSocket();
    if (socket && !thrown) {
        thrown = true;
        if (NetworkManager* manager = NetworkManager::Instance()) {
            manager->ThrowConnection(socket);
        } else {
            socket->Stop();
        }
    }
}

void RoomLink::DetachCurrent(bool throwAway) {
    std::shared_ptr<Connection> socket;
    {
        std::lock_guard lock(socketMutex);
        socket = std::move(socketTCP);
        socketTCP.reset();
    }
    if (!socket) {
        return;
    }
    ++generation;
    // Once Remove returns the listener is not running and will not run again.
    socket->OnStateChanged.Remove(stateListener);
    socket->OnReceivedData.Remove(dataListener);
    socket->OnOverLimitReceived.Remove(overLimitListener);
    if (!throwAway) {
        return;
    }
    if (NetworkManager* manager = NetworkManager::Instance()) {
        manager->ThrowConnection(socket);
    } else {
        socket->Stop();
    }
}

std::shared_ptr<Connection> RoomLink::CurrentSocket() {
    std::lock_guard lock(socketMutex);
    return socketTCP;
}

void RoomLink::OnConnectionState(const std::weak_ptr<Connection>& connection, unsigned expected) {
    std::shared_ptr<Connection> current = connection.lock();
    if (!current || generation.load() != expected) {
        return;
    }
    switch (current->SocketState()) {
    case Connection::State::Error:
        state = LinkState::Error;
        engine::Log::Info("Room link error");
        break;
    case Connection::State::Disconnected:
        state = LinkState::Disconnected;
        engine::Log::Info("Room link disconnected");
        break;
    case Connection::State::Connected:
    case Connection::State::None:
        break;
    }
}

// ---- broadcast thread ----

void RoomLink::SendData() {
    messages::GameRoomMessage envelope;
    envelope.mutable_broadcast_message();
    std::string frame;
    std::unique_lock lock(outgoingData.mutex);
    while (true) {
        outgoingData.changed.wait(lock, [this] { return stopSendThread.load() || !outgoingData.Empty(); });
        if (stopSendThread.load()) {
            return;
        }
        std::string& content = *envelope.mutable_broadcast_message()->mutable_content();
        outgoingData.Pop(content);
        outgoingData.busy = true;
        lock.unlock();
        if (!content.empty()) {
            envelope.set_userid(broadcastUserId.load());
            frame.clear();
            WireRules::EncodeTo(envelope, frame);
            if (std::shared_ptr<Connection> socket = CurrentSocket()) {
                socket->Send(frame);
            }
        }
        lock.lock();
        outgoingData.busy = false;
        outgoingData.changed.notify_all();
    }
}

bool RoomLink::WaitForBroadcasts(double seconds) {
    std::unique_lock lock(outgoingData.mutex);
    if (!clientSendThread.joinable()) {
        return outgoingData.Empty();
    }
    return outgoingData.changed.wait_for(lock, std::chrono::duration<double>(seconds),
                                         [this] { return outgoingData.Empty() && !outgoingData.busy; });
}

void RoomLink::Outgoing::Push(std::string& content) {
    if (count == slots.size()) {
        // Unrolled into a ring twice as large, oldest first.
        std::vector<std::string> larger(slots.size() * 2);
        for (std::size_t i = 0; i < count; ++i) {
            larger[i].swap(slots[(head + i) % slots.size()]);
        }
        slots.swap(larger);
        head = 0;
    }
    slots[(head + count) % slots.size()].swap(content);
    ++count;
}

void RoomLink::Outgoing::Pop(std::string& into) {
    into.swap(slots[head]);
    head = (head + 1) % slots.size();
    --count;
}

void RoomLink::BroadcastPending() {
    {
        std::lock_guard lock(outgoingData.mutex);
        outgoingData.Push(pendingContent);
    }
    outgoingData.changed.notify_all();
}

// ---- sends ----

void RoomLink::BroadcastMember(int fieldNumber, const google::protobuf::MessageLite& message) {
    ContentWriter::Member(fieldNumber, message, pendingContent);
    BroadcastPending();
}

void RoomLink::SendCreateArmoryObject(const UArmoryObjectData& shot) {
    BroadcastMember(ClientProtocolMessage::kUArmoryObjectDataFieldNumber, shot);
}

void RoomLink::SendDestroyArmoryObject(const UArmoryObjectState& end) {
    BroadcastMember(ClientProtocolMessage::kUArmoryObjectStateFieldNumber, end);
}

void RoomLink::SendKillData(const KillData& kill) {
    BroadcastMember(ClientProtocolMessage::kUKillDataFieldNumber, kill.UData());
}

void RoomLink::SendDamageReceivedData(const DamageReceivedData& damage) {
    BroadcastMember(ClientProtocolMessage::kUDamageReceivedDataFieldNumber, damage.UData());
}

void RoomLink::SendPlayerRespawnMessage(PoolObject<PlayerRespawnData>* respawn) {
    BroadcastMember(ClientProtocolMessage::kUPlayerRespawnDataFieldNumber, respawn->Original.UData());
    respawn->Return();
}

void RoomLink::SendBattleMessageData(PoolObject<BattleMessageData>* message) {
    BroadcastMember(ClientProtocolMessage::kUBattleMessageFieldNumber, message->Original.UData());
    message->Return();
}

void RoomLink::SendDisconnectEvent(PoolObject<UserDisconnectData>* departure) {
    BroadcastMember(ClientProtocolMessage::kUPDisconnectFieldNumber, departure->Original.UData());
    departure->Return();
}

void RoomLink::SendRoomBattleTime() {
    data->Time().UpdateTime();
    BroadcastMember(ClientProtocolMessage::kURoomBattleTimeFieldNumber, data->Time().UData());
}

void RoomLink::SendLocalPlayersState() {
    ContentWriter::PlayersStatePack(uPlayersStatePack, pendingContent);
    BroadcastPending();
}

void RoomLink::SendLocalUsersState() {
    if (!data->HasLocalUsers()) {
        return;
    }
    ContentWriter::NetworkUsersPack(*data, pendingContent);
    BroadcastPending();
}

void RoomLink::UpdatePlayersStatePack(const std::vector<PoolObject<PlayerStateData>*>& states) {
    uPlayersStatePack.clear();
    for (const PoolObject<PlayerStateData>* holder : states) {
        uPlayersStatePack.push_back(&holder->Original);
    }
}

void RoomLink::SendDirect(const messages::GameRoomMessage& message) {
    if (std::shared_ptr<Connection> socket = CurrentSocket()) {
        WireRules::EncodeTo(message, directBytes);
        socket->Send(directBytes);
    }
}

void RoomLink::SendSyncRequest() {
    uCommandData.set_userid(OwnNetworkId());
    uCommandData.set_command(messages::SyncRequest);
    SendDirect(uCommandData);
}

void RoomLink::SendRoomClaim() {
    const std::optional<ObjectId>& player = data->Manager().LocalPlayerId();
    if (!player.has_value()) {
        return;
    }
    uManagerClaimData.set_userid(OwnNetworkId());
    WireRules::EncodeTo(player->UData(), claimValue);
    uManagerClaimData.mutable_update_variables_request()->mutable_requests(0)->set_value(claimValue);
    SendDirect(uManagerClaimData);
}

void RoomLink::SendCloseRoomForConnections() {
    if (!data->Manager().IsMe()) {
        return;
    }
    uRoomChangeStageData.set_userid(OwnNetworkId());
    uRoomChangeStageData.mutable_set_stage_request()->set_stage(1);
    SendDirect(uRoomChangeStageData);
}

// ---- users ----

ObjectId RoomLink::RegisterAIPlayer() {
    NetworkUser& bot =
        data->RegisterLocalPlayer(OwnNetworkId(), std::string(NamesDataConfig::GetRandomName()), BugControlType::AI);
    data->IncomingMessages().IncomingUsers.push_back(bot);
    return bot.PlayerId();
}

void RoomLink::UnregisterPlayer(const ObjectId& id) {
    NetworkUser* user = nullptr;
    if (!data->TryGetPlayer(id, user)) {
        return;
    }
    const ObjectId removed = user->PlayerId();
    if (user->ControlType() != BugControlType::RemotePlayer) {
        PoolObject<UserDisconnectData>* departure = NetworkManager::ProtocolPool().Get<UserDisconnectData>();
        departure->Original.SetId(removed);
        SendDisconnectEvent(departure);
    }
    data->UnregisterPlayer(removed);
    data->IncomingMessages().OutgoingUsers.push_back(removed);
}

std::int32_t RoomLink::OwnNetworkId() const {
    const std::optional<ObjectId>& own = data->LocalUserId();
    return own.has_value() ? own->NetworkId() : 0;
}

// ---- received room messages ----

void RoomLink::OnData(const std::string& bytes) {
    struct EmptyAtEnd {
        google::protobuf::Arena& arena;
        ~EmptyAtEnd() { arena.Reset(); }
    } emptyAtEnd{inbound->arena};
    auto& message = inbound->New<messages::GameRoomMessage>();
    if (!WireRules::Decode(bytes, message)) {
        Reject("a room frame that does not decode", -1);
        return;
    }
    switch (message.message_content_case()) {
    case messages::GameRoomMessage::kUserEntered:
        OnUserEntered(message.user_entered());
        return;
    case messages::GameRoomMessage::kRoomVariables:
        OnRoomVariables(message.room_variables());
        return;
    default:
        break;
    }
    // Without an own id nothing can be told apart from this client's own echo.
    if (!data->LocalUserId().has_value()) {
        Reject("a room message before user_entered", message.userid());
        return;
    }
    const std::int32_t sender = message.userid();
    if (sender == OwnNetworkId()) {
        return;
    }
    switch (message.message_content_case()) {
    case messages::GameRoomMessage::kCommand:
        OnCommand(message.command(), sender);
        break;
    case messages::GameRoomMessage::kDirectMessage:
        Dispatch(message.direct_message().content(), sender);
        break;
    case messages::GameRoomMessage::kBroadcastMessage:
        Dispatch(message.broadcast_message().content(), sender);
        break;
    default:
        break;
    }
}

void RoomLink::OnOverLimit() {
    if (data->LocalUserId().has_value()) {
        SendSyncRequest();
    }
}

void RoomLink::OnUserEntered(const messages::UserEntered& entered) {
    NetworkUser& player = data->RegisterLocalPlayer(entered.id(), LocalNickname(), BugControlType::LocalPlayer);
    broadcastUserId = player.PlayerId().NetworkId();
    data->IncomingMessages().IncomingUsers.push_back(player);
    SendSyncRequest();
    state = LinkState::Connected;
}

void RoomLink::OnRoomVariables(const messages::GameRoomVariables& variables) {
    const std::map<std::string, std::string> values = WireRules::Variables(variables);
    auto it = values.find(ManagerIdKey);
    if (it == values.end()) {
        return;
    }
    UObjectId manager;
    if (!WireRules::Decode(it->second, manager)) {
        Reject("a ManagerId value that does not decode", -1);
        return;
    }
    data->Manager().SetManagerId(manager);
}

void RoomLink::OnCommand(messages::RoomCommand command, std::int32_t) {
    if (command != messages::SyncRequest) {
        return;
    }
    SendLocalUsersState();
    if (data->Manager().IsMe()) {
        BroadcastMember(ClientProtocolMessage::kURoomMapFieldNumber, data->Map().UData());
        SendRoomBattleTime();
    }
}

// ---- in-battle dispatch ----

bool RoomLink::Owns(std::int32_t sender, const UObjectId& id) const {
    return id.networkid() == sender && sender != OwnNetworkId();
}

bool RoomLink::IsManagerOrUnknown(std::int32_t sender) const {
    const RoomData::RoomManager& manager = data->Manager();
    return !manager.IsKnown() || manager.ManagerId().NetworkId() == sender;
}

void RoomLink::Reject(const char* kind, std::int32_t sender) {
    if (!reportedDrops.emplace(kind, sender).second) {
        return;
    }
    std::string line = std::string("Room link dropped ") + kind;
    if (sender >= 0) {
        line += " from user " + std::to_string(sender);
    }
    engine::Log::Warning(line);
}

void RoomLink::Dispatch(const std::string& content, std::int32_t sender) {
    auto& message = inbound->New<ClientProtocolMessage>();
    if (!WireRules::Decode(content, message)) {
        Reject("a content that does not decode", sender);
        return;
    }
    PoolManager& records = NetworkManager::ProtocolPool();
    RoomData::MessagesPool& queues = data->IncomingMessages();
    switch (message.Content_case()) {
    case ClientProtocolMessage::kURoomBattleTime:
        if (!IsManagerOrUnknown(sender)) {
            Reject("a round clock not from the room manager", sender);
            break;
        }
        data->Time().SetTime(message.u_room_battle_time());
        break;
    case ClientProtocolMessage::kURoomMap:
        if (!IsManagerOrUnknown(sender)) {
            Reject("a map not from the room manager", sender);
            break;
        }
        data->Map().SetId(message.u_room_map());
        queues.IncomingMapData.push_back(RoomData::BattleMap(message.u_room_map().mapid()));
        break;
    case ClientProtocolMessage::kUPStatePack:
        for (const UPlayerState& entry : message.u_p_state_pack().dataarray()) {
            if (!Owns(sender, entry.id())) {
                Reject("a player state of another client's player", sender);
                continue;
            }
            if (!inboundPumped) {
                continue;
            }
            PoolObject<PlayerStateData>* record = records.Get<PlayerStateData>();
            record->Original.SetUData(entry);
            queues.PlayersStateData.push_back(record);
        }
        break;
    case ClientProtocolMessage::kUNetworkUsersPack:
        for (const UNetworkUser& entry : message.u_network_users_pack().dataarray()) {
            if (!Owns(sender, entry.id())) {
                Reject("a user of another client", sender);
                continue;
            }
            NetworkUser* user = nullptr;
            if (data->TryRegisterRemotePlayer(entry, user)) {
                user->SetUserState(entry);
            } else {
                queues.IncomingUsers.push_back(*user);
            }
        }
        break;
    case ClientProtocolMessage::kUArmoryObjectData: {
        const UArmoryObjectData& wire = message.u_armory_object_data();
        if (wire.id().networkid() != 0 && !Owns(sender, wire.id())) {
            Reject("a shot of another client", sender);
            break;
        }
        if (!inboundPumped) {
            break;
        }
        PoolObject<ArmoryObjectData>* shot = records.Get<ArmoryObjectData>();
        shot->Original.SetUData(wire);
        if (!shot->Original.IsFinite()) {
            shot->Return();
            Reject("a shot with a non-finite number", sender);
            break;
        }
        shot->Original.SetSenderId(sender);
        queues.ArmoryObjects.push_back(shot);
        break;
    }
    case ClientProtocolMessage::kUArmoryObjectState: {
        if (!inboundPumped) {
            break;
        }
        PoolObject<ArmoryObjectState>* end = records.Get<ArmoryObjectState>();
        end->Original.SetUData(message.u_armory_object_state());
        const engine::Vector2 point = end->Original.IntersectPoint();
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
            end->Return();
            Reject("an end with a non-finite point", sender);
            break;
        }
        end->Original.SetSenderId(sender);
        queues.ArmoryObjectsStates.push_back(end);
        break;
    }
    case ClientProtocolMessage::kUPDisconnect: {
        if (!Owns(sender, message.u_p_disconnect().id())) {
            Reject("a departure of another client's player", sender);
            break;
        }
        PoolObject<UserDisconnectData>* departure = records.Get<UserDisconnectData>();
        departure->Original.SetUData(message.u_p_disconnect());
        UnregisterPlayer(departure->Original.Id());
        departure->Return();
        break;
    }
    case ClientProtocolMessage::kUKillData: {
        if (!Owns(sender, message.u_kill_data().victimid())) {
            Reject("a kill of another client's player", sender);
            break;
        }
        if (!inboundPumped) {
            break;
        }
        PoolObject<::KillData>* kill = records.Get<::KillData>();
        kill->Original.SetUData(message.u_kill_data());
        queues.KillData.push_back(kill);
        break;
    }
    case ClientProtocolMessage::kUDamageReceivedData: {
        if (!Owns(sender, message.u_damage_received_data().receiverid())) {
            Reject("a hit on another client's player", sender);
            break;
        }
        if (!inboundPumped) {
            break;
        }
        PoolObject<::DamageReceivedData>* damage = records.Get<::DamageReceivedData>();
        damage->Original.SetUData(message.u_damage_received_data());
        queues.DamageReceivedData.push_back(damage);
        break;
    }
    case ClientProtocolMessage::kUBattleMessage: {
        if (!inboundPumped) {
            break;
        }
        PoolObject<BattleMessageData>* line = records.Get<BattleMessageData>();
        line->Original.SetUData(message.u_battle_message());
        queues.BattleMessages.push_back(line);
        break;
    }
    case ClientProtocolMessage::kUPlayerRespawnData: {
        if (!Owns(sender, message.u_player_respawn_data().id())) {
            Reject("a respawn of another client's player", sender);
            break;
        }
        if (!inboundPumped) {
            break;
        }
        PoolObject<PlayerRespawnData>* respawn = records.Get<PlayerRespawnData>();
        respawn->Original.SetUData(message.u_player_respawn_data());
        queues.PlayersRespawnData.push_back(respawn);
        break;
    }
    case ClientProtocolMessage::kURoomManager:
    case ClientProtocolMessage::CONTENT_NOT_SET:
        break;
    }
}

} // namespace network
