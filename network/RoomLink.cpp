/*
 * Keeps a client's link to a game room: it opens the socket, wraps what the client sends and sorts
 * what arrives into the state and queues of RoomData. Broadcasts are encoded into pendingContent,
 * swapped into the Outgoing ring and sent by a separate thread, while direct messages go to the
 * socket on the caller's thread. Received bytes enter at OnData, which decodes the envelope, drops
 * the client's own echo and hands contents to Dispatch, where they are checked and turned into
 * pooled records. The room's user_entered has to come before commands and contents, because it
 * supplies the network id that ownership checks compare with.
 */
#include "network/RoomLink.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>

#include <google/protobuf/arena.h>

#include "core/GameDataView.h"
#include "core/UserDataStorage.h"
#include "core/tables/BodiesDataConfig.h"
#include "core/tables/NamesDataConfig.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "network/Connection.h"
#include "network/ContentWriter.h"
#include "network/VXRExtensions.h"
#include "network/records/ArmoryObjectData.h"
#include "network/records/ArmoryObjectState.h"
#include "protocol/WireRules.h"

namespace network {

namespace {

// Without active user storage the name is empty, and the local player is still registered.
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

    // The arena is handed a raw pointer into block and does not own it, so block has to be
    // allocated first.
    Inbound() : block(std::make_unique<char[]>(BlockSize)), arena(Options(block.get())) {}

    static google::protobuf::ArenaOptions Options(char* initial) {
        google::protobuf::ArenaOptions options;
        options.initial_block = initial;
        options.initial_block_size = BlockSize;
        return options;
    }

    // The message lives in the arena until the next Reset. Its destructor is not the caller's
    // concern, but no reference to it may outlive the handling of the frame.
    template <class Message>
    Message& New() {
        return *google::protobuf::Arena::CreateMessage<Message>(&arena);
    }

    // Declared before arena on purpose: members are destroyed in reverse order, so the arena goes
    // first and never outlives the memory it was given.
    std::unique_ptr<char[]> block;
    google::protobuf::Arena arena;
};

// Builds the envelopes of the direct messages once. The later sends fill in just what varies, such
// as the user id and the claimed value, and rely on the parts set here.
RoomLink::RoomLink() : data(std::make_unique<RoomData>()), inbound(std::make_unique<Inbound>()) {
    // Used when no network manager exists yet. The time is read once, so a later change of
    // RoomManagerClaimTime does not reach this link.
    float claimTime = 4.0F;
    if (const NetworkManager* network = NetworkManager::Instance()) {
        claimTime = static_cast<float>(network->RoomManagerClaimTime);
    }
    // This adds the one request that SendRoomClaim later addresses as index 0; without it that
    // access would be out of range.
    messages::UpdateGameRoomVariableRequest* claim =
        uManagerClaimData.mutable_update_variables_request()->add_requests();
    claim->set_key(ManagerIdKey);
    claim->set_lock_timeout(claimTime);
    uRoomChangeStageData.mutable_set_stage_request();
    uCommandData.set_command(messages::SyncRequest);
}

RoomLink::~RoomLink() {
    {
        // The flag is set under the mutex so that the sender cannot test its condition, miss the
        // change and then go to sleep for good.
        std::lock_guard lock(outgoingData.mutex);
        stopSendThread = true;
    }
    outgoingData.changed.notify_all();
    if (clientSendThread.joinable()) {
        // The thread uses members of this object, so it has to end before they are destroyed. It
        // checks the stop flag before the queue, so broadcasts still waiting are dropped.
        clientSendThread.join();
    }
    DetachCurrent(!thrown);
}

// ---- connection ----

void RoomLink::Connect(const ServerLink::GameRoomProperties& roomProperties) {
    data = std::make_unique<RoomData>();
    broadcastUserId = 0;
    disconnected = false;
    drops.Clear();
    budgets.clear();
    // Here thrown still describes the previous connection, which is why it is reset only
    // afterwards. A socket that Disconnect already gave away is detached but not thrown a second
    // time.
    DetachCurrent(!thrown);
    thrown = false;
    {
        std::lock_guard lock(outgoingData.mutex);
        // Contents left over from the previous room must not go out over the new connection.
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
    // Each connection gets its own number, which its state listener carries along. If the old one
    // had 1, DetachCurrent raises the counter to 2 and this line to 3, so a late callback carrying
    // 1 is ignored.
    const unsigned current = ++generation;
    // The listener is stored inside the socket, so a shared pointer in it would make the socket
    // keep itself alive.
    std::weak_ptr<Connection> weak = socket;
    stateListener = socket->OnStateChanged.Add([this, weak, current] { OnConnectionState(weak, current); });
    dataListener = socket->OnReceivedData.Add([this](const std::string& bytes) { OnData(bytes); });
    overLimitListener = socket->OnOverLimitReceived.Add([this] { OnOverLimit(); });
    {
        // The socket is published before Connect is called, so that a handler answering the first
        // frame already finds it through CurrentSocket. The listeners are added earlier for the
        // same reason: no early event is missed.
        std::lock_guard lock(socketMutex);
        socketTCP = socket;
    }
    socket->Connect();
    // The sender thread is started once and serves later connections too, because it asks for the
    // current socket at each send.
    if (!clientSendThread.joinable()) {
        clientSendThread = std::thread([this] { SendData(); });
    }
}

// Tells whether somebody drains the queues. While off, battle records such as states, shots and
// kills are not stored, so they cannot pile up; users, departures, the map and the round clock are
// still handled.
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
    // The local players include the bots, and each one gets a departure of its own because the
    // other clients remove players by id.
    for (const ObjectId& id : data->GetLocalPlayersIds()) {
        PoolObject<UserDisconnectData>* departure = NetworkManager::ProtocolPool().Get<UserDisconnectData>();
        departure->Original.SetId(id);
        SendDisconnectEvent(departure);
    }
    // The departures are sent by the other thread, so closing at once could overtake them. The
    // wait is bounded, and the socket is closed even when it runs out.
    if (!WaitForBroadcasts(DisconnectFlushSeconds)) {
        engine::Log::Warning("Room link: departures still queued after " + std::to_string(DisconnectFlushSeconds) +
                             " s; closing anyway");
    }
    std::shared_ptr<Connection> socket = CurrentSocket();
    if (socket && !thrown) {
        // Marks the socket as given away, so that DetachCurrent, called later by Connect or the
        // destructor, only removes the listeners.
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
        // The lock covers just the handover. Removing the listeners while holding it could
        // deadlock, since a running listener may itself need socketMutex through CurrentSocket.
        std::lock_guard lock(socketMutex);
        socket = std::move(socketTCP);
        socketTCP.reset();
    }
    if (!socket) {
        return;
    }
    // Makes state callbacks already under way stale before their listener is removed.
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

// Returns a shared pointer, so the socket stays alive for the caller even if DetachCurrent runs in
// the meantime.
std::shared_ptr<Connection> RoomLink::CurrentSocket() {
    std::lock_guard lock(socketMutex);
    return socketTCP;
}

void RoomLink::OnConnectionState(const std::weak_ptr<Connection>& connection, unsigned expected) {
    std::shared_ptr<Connection> current = connection.lock();
    // Ignores a socket that is gone or that belongs to an earlier connection, so an old disconnect
    // cannot overwrite the state of a new link.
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
    // An open socket is not yet a usable link: LinkState::Connected is set in OnUserEntered, once
    // the room has given this client its id.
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
        // The condition is tested under the lock, so wake-ups without work do no harm and Pop is
        // reached only with a content in the ring.
        outgoingData.changed.wait(lock, [this] { return stopSendThread.load() || !outgoingData.Empty(); });
        if (stopSendThread.load()) {
            return;
        }
        std::string& content = *envelope.mutable_broadcast_message()->mutable_content();
        outgoingData.Pop(content);
        // The content has left the ring but not yet reached the socket. Without this flag
        // WaitForBroadcasts would see an empty ring and report success too early.
        outgoingData.busy = true;
        // Encoding and sending run unlocked, so callers can keep queueing while a send is slow.
        lock.unlock();
        if (!content.empty()) {
            // Read from the atomic and not from data, which Connect replaces on another thread.
            envelope.set_userid(broadcastUserId.load());
            frame.clear();
            WireRules::EncodeTo(envelope, frame);
            // With no current socket the content is dropped, not put back into the ring.
            if (std::shared_ptr<Connection> socket = CurrentSocket()) {
                socket->Send(frame);
            }
        }
        lock.lock();
        outgoingData.busy = false;
        // Wakes WaitForBroadcasts, which shares this condition variable with the sender thread;
        // that sharing is why notify_all is used throughout.
        outgoingData.changed.notify_all();
    }
}

bool RoomLink::WaitForBroadcasts(double seconds) {
    std::unique_lock lock(outgoingData.mutex);
    // With no sender thread nothing will ever drain the ring, so waiting would only use up the
    // time limit.
    if (!clientSendThread.joinable()) {
        return outgoingData.Empty();
    }
    return outgoingData.changed.wait_for(lock, std::chrono::duration<double>(seconds),
                                         [this] { return outgoingData.Empty() && !outgoingData.busy; });
}

void RoomLink::Outgoing::Push(std::string& content) {
    // The ring must start with at least one slot, since doubling zero gives zero. Example: four
    // full slots with head 3 hold their contents in the order 3, 0, 1, 2; they move to 0 to 3,
    // head becomes 0 and the new content lands in slot (0 + 4) % 8 = 4.
    if (count == slots.size()) {
        // Unrolled into a ring twice as large, oldest first.
        std::vector<std::string> larger(slots.size() * 2);
        for (std::size_t i = 0; i < count; ++i) {
            larger[i].swap(slots[(head + i) % slots.size()]);
        }
        slots.swap(larger);
        head = 0;
    }
    // Swapping moves the content without copying and gives the caller whatever string the slot
    // held. That string may still contain an old message, so the next writer has to replace it,
    // not append to it.
    slots[(head + count) % slots.size()].swap(content);
    ++count;
}

void RoomLink::Outgoing::Pop(std::string& into) {
    // Must not be called on an empty ring, as count would wrap around. The slot receives the
    // caller's previous string, so its buffer can be used again.
    into.swap(slots[head]);
    head = (head + 1) % slots.size();
    --count;
}

void RoomLink::BroadcastPending() {
    {
        std::lock_guard lock(outgoingData.mutex);
        // The lock is held for a swap and not for the encoding, which is finished by now.
        outgoingData.Push(pendingContent);
    }
    outgoingData.changed.notify_all();
}

// ---- sends ----

void RoomLink::BroadcastMember(int fieldNumber, const google::protobuf::MessageLite& message) {
    // All broadcasts share pendingContent and no lock guards it, so two of them must not be built
    // at the same time.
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
    // The record is encoded before it goes back to the pool. The caller gives it up with this call
    // and must not touch it afterwards; the same holds for battle messages and departures.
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
    // The clock is brought up to date first, so that receivers get the time of sending and not
    // that of the last update.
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
        // Only the address is kept. The records have to stay out of the pool and unchanged until
        // SendLocalPlayersState has encoded them.
        uPlayersStatePack.push_back(&holder->Original);
    }
}

// Goes around the outgoing ring, so a direct message can overtake broadcasts queued before it.
// Without a socket it is dropped.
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
    // The room manager is recorded as a player id, so there is nothing to claim with until a local
    // player exists.
    const std::optional<ObjectId>& player = data->Manager().LocalPlayerId();
    if (!player.has_value()) {
        return;
    }
    uManagerClaimData.set_userid(OwnNetworkId());
    // Encoded as the same UObjectId that OnRoomVariables decodes from the value under
    // ManagerIdKey; the two have to stay in step.
    WireRules::EncodeTo(player->UData(), claimValue);
    uManagerClaimData.mutable_update_variables_request()->mutable_requests(0)->set_value(claimValue);
    SendDirect(uManagerClaimData);
}

void RoomLink::SendCloseRoomForConnections() {
    // Only the client that is the room manager may send this; for others the call does nothing.
    if (!data->Manager().IsMe()) {
        return;
    }
    uRoomChangeStageData.set_userid(OwnNetworkId());
    uRoomChangeStageData.mutable_set_stage_request()->set_stage(1);
    SendDirect(uRoomChangeStageData);
}

// ---- users ----

ObjectId RoomLink::RegisterAIPlayer() {
    // A bot is registered under this client's own network id. Other clients therefore accept its
    // states, since Owns compares that id with the sender.
    NetworkUser& bot =
        data->RegisterLocalPlayer(OwnNetworkId(), std::string(NamesDataConfig::GetRandomName()), BugControlType::AI);
    data->IncomingMessages().IncomingUsers.push_back(bot);
    return bot.PlayerId();
}

void RoomLink::UnregisterPlayer(const ObjectId& id) {
    NetworkUser* user = nullptr;
    // An unknown id is ignored, so a repeated departure has no effect.
    if (!data->TryGetPlayer(id, user)) {
        return;
    }
    // A copy, because user may point to nothing valid once data->UnregisterPlayer has run, while
    // the id is still needed for the queue.
    const ObjectId removed = user->PlayerId();
    // Only players run by this client are announced. A remote player's departure comes from its
    // own client, and repeating it here would send other clients a departure they reject as not
    // ours.
    if (user->ControlType() != BugControlType::RemotePlayer) {
        PoolObject<UserDisconnectData>* departure = NetworkManager::ProtocolPool().Get<UserDisconnectData>();
        departure->Original.SetId(removed);
        SendDisconnectEvent(departure);
    }
    data->UnregisterPlayer(removed);
    data->IncomingMessages().OutgoingUsers.push_back(removed);
}

// Gives 0 until user_entered has arrived.
std::int32_t RoomLink::OwnNetworkId() const {
    const std::optional<ObjectId>& own = data->LocalUserId();
    return own.has_value() ? own->NetworkId() : 0;
}

// ---- received room messages ----

void RoomLink::OnData(const std::string& bytes) {
    drops.Flush();
    // Empties the arena on every way out of OnData, early returns included. That also covers the
    // message Dispatch decodes, so whatever must last longer has to be copied into a record first.
    struct EmptyAtEnd {
        google::protobuf::Arena& arena;
        ~EmptyAtEnd() { arena.Reset(); }
    } emptyAtEnd{inbound->arena};
    auto& message = inbound->New<messages::GameRoomMessage>();
    if (!WireRules::Decode(bytes, message)) {
        // The sender is part of the envelope, so it is unknown here and -1 stands in for it.
        Reject("a room frame that does not decode", -1);
        return;
    }
    // These two are handled before the check for an own id: user_entered is what provides it, and
    // the room's variables may come ahead of it.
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
    // With own id 7, a broadcast from 7 is this client's echo and stops here, while one from 9
    // goes on to Dispatch with sender 9.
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
    // Asks the others to send their users again, which OnCommand answers on their side. Before an
    // own id exists there is nobody to ask as.
    if (data->LocalUserId().has_value()) {
        SendSyncRequest();
    }
}

void RoomLink::OnUserEntered(const messages::UserEntered& entered) {
    // The room names this client once; a second one would add a human and change the own id.
    if (data->LocalUserId().has_value()) {
        Reject("a second user_entered", entered.id());
        return;
    }
    NetworkUser& player = data->RegisterLocalPlayer(entered.id(), LocalNickname(), BugControlType::LocalPlayer);
    // Set before anything is broadcast for this player, as the sender thread stamps each envelope
    // with it.
    broadcastUserId = player.PlayerId().NetworkId();
    data->IncomingMessages().IncomingUsers.push_back(player);
    SendSyncRequest();
    // Comes last, so that whoever sees Connected also finds the local player registered.
    state = LinkState::Connected;
}

void RoomLink::OnRoomVariables(const messages::GameRoomVariables& variables) {
    const std::map<std::string, std::string> values = WireRules::Variables(variables);
    auto it = values.find(ManagerIdKey);
    // An update without this key says nothing about the manager, so the known one stays.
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
    // The answer is a broadcast, so every client gets it and not just the one that asked; users
    // already known are simply updated by OnUserEntry. The map and the clock come from the manager
    // alone, since receivers reject them from others.
    SendLocalUsersState();
    if (data->Manager().IsMe()) {
        BroadcastMember(ClientProtocolMessage::kURoomMapFieldNumber, data->Map().UData());
        SendRoomBattleTime();
    }
}

// ---- in-battle dispatch ----

bool RoomLink::Owns(std::int32_t sender, const UObjectId& id) const {
    // The sender comes from the envelope, the id from the content. With own id 7, sender 9 may
    // speak for a player whose network id is 9, but not for one with 7 or 12.
    return id.networkid() == sender && sender != OwnNetworkId();
}

bool RoomLink::IsManagerOrUnknown(std::int32_t sender) const {
    const RoomData::RoomManager& manager = data->Manager();
    // As long as no manager is known, anyone's map and clock are taken; otherwise those arriving
    // before the first ManagerId variable would be lost.
    return !manager.IsKnown() || manager.ManagerId().NetworkId() == sender;
}

int RoomLink::MaxRoomUsers() {
    const IGameData* settings = GameDataView::Current();
    const int limit = settings != nullptr ? settings->DefaultRoomConnectionLimit() : 5;
    // The limit counts as at least 1. With a limit of 5 and 3 available bodies a room holds 5 + 3
    // = 8 users, and a single client may bring 1 + 3 = 4.
    return std::max(limit, 1) + static_cast<int>(BodiesDataConfig::GetAvailableBodies().size());
}

int RoomLink::MaxUsersPerClient() { return 1 + static_cast<int>(BodiesDataConfig::GetAvailableBodies().size()); }

// Decides whether one more record of this kind is taken from the sender. Each pair of kind and
// sender has its own token budget, so a flood of shots does not use up the same client's kills.
bool RoomLink::Admit(Ordered kind, std::int32_t sender, std::size_t queuedFromSender) {
    // Indexed by the value of Ordered, so the texts have to follow the order of that enum.
    static constexpr std::array<const char*, static_cast<std::size_t>(Ordered::Count)> names = {
        "shots over the rate", "ends over the rate",     "kills over the rate",
        "hits over the rate",  "respawns over the rate", "battle messages over the rate",
    };
    const double now = engine::Time::RealtimeSinceStartup();
    Budget* budget = nullptr;
    for (Budget& candidate : budgets) {
        if (candidate.kind == kind && candidate.sender == sender) {
            budget = &candidate;
            break;
        }
    }
    if (budget == nullptr) {
        // A new sender starts with a full budget and may send a whole second's worth at once.
        budget = &budgets.emplace_back(Budget{kind, sender, MaxRecordsPerSecond, now});
    }
    // Refills in proportion to the time passed, up to one second's worth. After an emptied budget,
    // half a second brings back half of MaxRecordsPerSecond, and ten seconds bring no more than
    // the full amount.
    budget->tokens = std::min(MaxRecordsPerSecond, budget->tokens + (now - budget->last) * MaxRecordsPerSecond);
    budget->last = now;
    // A refusal takes no token. The second test limits what waits in the queue when the consumer
    // is slower than the sender.
    if (budget->tokens < 1.0 || queuedFromSender >= MaxQueuedPerSender) {
        Reject(names[static_cast<std::size_t>(kind)], sender);
        return false;
    }
    budget->tokens -= 1.0;
    return true;
}

void RoomLink::OnStateEntry(const UPlayerState& entry, std::int32_t sender) {
    if (!Owns(sender, entry.id())) {
        Reject("a player state of another client's player", sender);
        return;
    }
    if (!inboundPumped) {
        return;
    }
    // A state without a position skips this test and is still accepted.
    if (entry.has_transformdata() && entry.transformdata().has_position() &&
        !bounds.Contains(VXRExtensions::SetFromUData(entry.transformdata().position()))) {
        Reject("a player state outside the arena", sender);
        return;
    }
    const ObjectId id(entry.id());
    NetworkUser* user = nullptr;
    if (!data->TryGetPlayer(id, user)) {
        // The players manager could not place it either; a sender's users pack comes first.
        Reject("a player state of a user the room does not know", sender);
        return;
    }
    RecordQueue<PlayerStateData>& queue = data->IncomingMessages().PlayersStateData;
    // Latest wins: a newer state of a player replaces the one still waiting.
    PoolObject<PlayerStateData>* record =
        queue.FindIf([&id](const PlayerStateData& waiting) { return waiting.Id() == id; });
    const bool queued = record != nullptr;
    if (!queued) {
        record = NetworkManager::ProtocolPool().Get<PlayerStateData>();
    }
    record->Original.SetUData(entry);
    // Unlike the other rejections here, this one does not drop the entry: the stats are held to
    // their range and the state is still used.
    if (RecordChecks::HoldPlayerStats(record->Original.StatsData())) {
        Reject("player stats out of range (held)", sender);
    }
    if (!queued) {
        queue.push_back(record, sender);
    }
}

void RoomLink::OnUserEntry(const UNetworkUser& entry, std::int32_t sender) {
    if (!Owns(sender, entry.id())) {
        Reject("a user of another client", sender);
        return;
    }
    NetworkUser* user = nullptr;
    // A known user is updated without looking at the limits, which apply to new users only. A full
    // room can therefore still answer sync requests.
    if (data->TryGetPlayer(ObjectId(entry.id()), user)) {
        user->SetUserState(entry);
        return;
    }
    int fromSender = 0;
    for (const NetworkUser* known : data->GetPlayers(false)) {
        fromSender += known->PlayerId().NetworkId() == sender ? 1 : 0;
    }
    // The count is taken before the new user is added: with a limit of 4 per client, the fourth
    // passes with fromSender at 3 and the fifth is refused at 4.
    if (data->NetworkPlayerCount() >= MaxRoomUsers() || fromSender >= MaxUsersPerClient()) {
        Reject("a user beyond what a room holds", sender);
        return;
    }
    data->TryRegisterRemotePlayer(entry, user);
    data->IncomingMessages().IncomingUsers.push_back(*user);
}

// Checks one content and stores it. Checks that need only the wire message come before a pooled
// record is taken; once one is taken, each way out has to queue it or return it.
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
        if (!RecordChecks::ClockIsSane(message.u_room_battle_time())) {
            Reject("a round clock that is not finite or runs backwards", sender);
            break;
        }
        data->Time().SetTime(message.u_room_battle_time());
        break;
    case ClientProtocolMessage::kURoomMap:
        if (!IsManagerOrUnknown(sender)) {
            Reject("a map not from the room manager", sender);
            break;
        }
        // Kept in the room state as well as queued, because this client answers sync requests from
        // that state if it becomes manager.
        data->Map().SetId(message.u_room_map());
        queues.IncomingMapData.push_back(RoomData::BattleMap(message.u_room_map().mapid()));
        break;
    case ClientProtocolMessage::kUPStatePack:
        // Entries are judged one by one, so a bad one does not cost the rest of the pack.
        for (const UPlayerState& entry : message.u_p_state_pack().dataarray()) {
            OnStateEntry(entry, sender);
        }
        break;
    case ClientProtocolMessage::kUNetworkUsersPack:
        for (const UNetworkUser& entry : message.u_network_users_pack().dataarray()) {
            OnUserEntry(entry, sender);
        }
        break;
    case ClientProtocolMessage::kUArmoryObjectData: {
        const UArmoryObjectData& wire = message.u_armory_object_data();
        // A shot whose network id is 0 names no owner and passes this test; the sender is stamped
        // on the record further down.
        if (wire.id().networkid() != 0 && !Owns(sender, wire.id())) {
            Reject("a shot of another client", sender);
            break;
        }
        // The order matters: while nobody drains the queues, Admit is not reached and the sender's
        // budget stays untouched.
        if (!inboundPumped || !Admit(Ordered::Shot, sender, queues.ArmoryObjects.CountFrom(sender))) {
            break;
        }
        PoolObject<ArmoryObjectData>* shot = records.Get<ArmoryObjectData>();
        shot->Original.SetUData(wire);
        // Tested before the position and direction are used, so the steps below work with finite
        // numbers only.
        if (!shot->Original.IsFinite()) {
            shot->Return();
            Reject("a shot with a non-finite number", sender);
            break;
        }
        if (!bounds.Contains(shot->Original.StartPosition())) {
            shot->Return();
            Reject("a shot from outside the arena", sender);
            break;
        }
        shot->Original.SetDirection(
            RecordChecks::HoldDirection(shot->Original.Direction(), RecordChecks::MaxShotReach()));
        // Taken from the envelope, not from the content, so the record names the client that
        // actually sent it.
        shot->Original.SetSenderId(sender);
        queues.ArmoryObjects.push_back(shot, sender);
        break;
    }
    case ClientProtocolMessage::kUArmoryObjectState: {
        if (!inboundPumped) {
            break;
        }
        const UArmoryObjectState& wire = message.u_armory_object_state();
        // Tested on the wire message, so an end outside the arena costs neither a token nor a
        // pooled record.
        if (!bounds.Contains({wire.intersectpoint().x(), wire.intersectpoint().y()})) {
            Reject("an end outside the arena", sender);
            break;
        }
        if (!Admit(Ordered::End, sender, queues.ArmoryObjectsStates.CountFrom(sender))) {
            break;
        }
        PoolObject<ArmoryObjectState>* end = records.Get<ArmoryObjectState>();
        end->Original.SetUData(wire);
        end->Original.SetSenderId(sender);
        queues.ArmoryObjectsStates.push_back(end, sender);
        break;
    }
    case ClientProtocolMessage::kUPDisconnect: {
        if (!Owns(sender, message.u_p_disconnect().id())) {
            Reject("a departure of another client's player", sender);
            break;
        }
        // The record serves only to convert the id and goes straight back to the pool. The queue
        // entry for the consumer is made by UnregisterPlayer.
        PoolObject<UserDisconnectData>* departure = records.Get<UserDisconnectData>();
        departure->Original.SetUData(message.u_p_disconnect());
        UnregisterPlayer(departure->Original.Id());
        departure->Return();
        break;
    }
    case ClientProtocolMessage::kUKillData: {
        // A kill is reported by the victim's client, so the sender has to own the victim, not the
        // killer. Hits follow the same rule with the receiver.
        if (!Owns(sender, message.u_kill_data().victimid())) {
            Reject("a kill of another client's player", sender);
            break;
        }
        if (!inboundPumped || !Admit(Ordered::Kill, sender, queues.KillData.CountFrom(sender))) {
            break;
        }
        PoolObject<::KillData>* kill = records.Get<::KillData>();
        kill->Original.SetUData(message.u_kill_data());
        queues.KillData.push_back(kill, sender);
        break;
    }
    case ClientProtocolMessage::kUDamageReceivedData: {
        if (!Owns(sender, message.u_damage_received_data().receiverid())) {
            Reject("a hit on another client's player", sender);
            break;
        }
        if (!inboundPumped || !Admit(Ordered::Damage, sender, queues.DamageReceivedData.CountFrom(sender))) {
            break;
        }
        PoolObject<::DamageReceivedData>* damage = records.Get<::DamageReceivedData>();
        damage->Original.SetUData(message.u_damage_received_data());
        queues.DamageReceivedData.push_back(damage, sender);
        break;
    }
    case ClientProtocolMessage::kUBattleMessage: {
        if (!inboundPumped || !Admit(Ordered::Message, sender, queues.BattleMessages.CountFrom(sender))) {
            break;
        }
        PoolObject<BattleMessageData>* line = records.Get<BattleMessageData>();
        line->Original.SetUData(message.u_battle_message());
        queues.BattleMessages.push_back(line, sender);
        break;
    }
    case ClientProtocolMessage::kUPlayerRespawnData: {
        if (!Owns(sender, message.u_player_respawn_data().id())) {
            Reject("a respawn of another client's player", sender);
            break;
        }
        if (!inboundPumped || !Admit(Ordered::Respawn, sender, queues.PlayersRespawnData.CountFrom(sender))) {
            break;
        }
        PoolObject<PlayerRespawnData>* respawn = records.Get<PlayerRespawnData>();
        respawn->Original.SetUData(message.u_player_respawn_data());
        // The test works on the converted transform, so the record has already been taken and must
        // be returned on failure.
        if (!RecordChecks::TransformIsSane(respawn->Original.TransformData(), bounds)) {
            respawn->Return();
            Reject("a respawn outside the arena", sender);
            break;
        }
        queues.PlayersRespawnData.push_back(respawn, sender);
        break;
    }
    // A manager named by another client is ignored; the manager is learned from the room's
    // variables in OnRoomVariables.
    case ClientProtocolMessage::kURoomManager:
    case ClientProtocolMessage::CONTENT_NOT_SET:
        break;
    }
}

} // namespace network
