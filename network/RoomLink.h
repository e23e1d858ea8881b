#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/tools/PoolManager.h"
#include "network/DropLog.h"
#include "network/ObjectId.h"
#include "network/RecordChecks.h"
#include "network/RoomData.h"
#include "network/RoomLinkState.h"
#include "network/ServerLink.h"
#include "protocol/client_protocol.pb.h"
#include "protocol/messages.pb.h"
#include "network/records/BattleMessageData.h"
#include "network/records/DamageReceivedData.h"
#include "network/records/KillData.h"
#include "network/records/PlayerRespawnData.h"
#include "network/records/PlayerStateData.h"
#include "network/records/UserDisconnectData.h"

namespace network {

class Connection;

// The game's link to one game room. It learns this client's room user id from the room's
// user-entered message, claims the room-manager role, closes the room, and carries the in-battle
// messages: outgoing contents are serialised on the main thread and wrapped into room broadcasts
// by the broadcast thread; received broadcasts and direct messages become pooled records on the
// inbound queues of Data.
//
// A received record that speaks for players or objects is accepted only from the client that
// owns them, the round clock and the map only from the room manager once it is known, and nothing
// but room variables before the user-entered message. One peer cannot stall the battle: a newer
// state of a player replaces its queued one, the other records keep their order but are bounded per
// kind and sender (a rate and a queue length), positions must lie in the arena, and the room holds
// at most as many users as a full room can. What is dropped is logged through a DropLog.
class RoomLink {
public:
    using LinkState = ::RoomLinkState;

    // How long Disconnect waits at most for its departures to reach the connection.
    static constexpr double DisconnectFlushSeconds = 1.0;
    // The room variable that names the room manager.
    static constexpr const char* ManagerIdKey = "ManagerId";
    // Per kind of ordered record (shots, ends, kills, hits, respawns, battle messages) and sender:
    // the records a second (and the burst) and the records that may wait in the queue. A full room
    // of honest players sends a few dozen of one kind a second, and the pump empties the queues
    // every frame.
    static constexpr double MaxRecordsPerSecond = 240.0;
    static constexpr std::size_t MaxQueuedPerSender = 240;

    RoomLink();
    RoomLink(const RoomLink&) = delete;
    RoomLink& operator=(const RoomLink&) = delete;
    // Stops the broadcast thread and waits for it; detaches from the connection and throws it away.
    ~RoomLink();

    // A new room state, then a new connection to the room; returns at once.
    void Connect(const ServerLink::GameRoomProperties& roomProperties);
    // Broadcasts a departure for every own user, waits (bounded) until they are handed to the
    // connection, then throws the connection away; its stop writes what is queued. A second call
    // does nothing.
    void Disconnect();
    // Registers a bot of this client and queues it on IncomingUsers; returns its id.
    ObjectId RegisterAIPlayer();
    // Removes a known user: an own user's departure is broadcast; its id goes on OutgoingUsers.
    void UnregisterPlayer(const ObjectId& id);

    // Whether a routine reads the pooled inbound queues (states, kills, hits, battle messages,
    // respawns). While none does (the default) such records are not queued, so they never pile
    // up; turning it off empties every queue. Kept across Connect.
    void SetInboundPumped(bool pumped);
    bool IsInboundPumped() const { return inboundPumped; }

    // Received positions must lie inside this half size of the floor plus a margin (the battle
    // manager sets it when it makes the map; kept across Connect).
    void SetArenaBounds(engine::Vector2 halfSize) { bounds.SetHalfSize(halfSize); }
    const ArenaBounds& Bounds() const { return bounds; }
    // The users a room can hold: the room limit of the game settings, bots included, and the bots
    // the room manager may add for bodies that its players share.
    static int MaxRoomUsers();
    // The users one client can bring: its human player and a bot for each selectable body.
    static int MaxUsersPerClient();

    RoomData& Data() { return *data; }
    const RoomData& Data() const { return *data; }
    LinkState State() const { return state.load(); }
    // This client asked for the end of the connection (Disconnect); a Disconnected without it
    // means the room's server closed the connection.
    bool IsDisconnectRequested() const { return disconnected; }

    // Broadcasts. Each serialises its content at the call.
    void SendCreateArmoryObject(const UArmoryObjectData& shot);
    void SendDestroyArmoryObject(const UArmoryObjectState& end);
    // Shot records give their message; the caller keeps the record.
    template <class Record>
    void SendCreateArmoryObject(const Record& shot) {
        SendCreateArmoryObject(shot.UData());
    }
    template <class Record>
    void SendDestroyArmoryObject(const Record& end) {
        SendDestroyArmoryObject(end.UData());
    }
    // The caller keeps and returns these records.
    void SendKillData(const KillData& kill);
    void SendDamageReceivedData(const DamageReceivedData& damage);
    // These records are returned to their pool by the send.
    void SendPlayerRespawnMessage(PoolObject<PlayerRespawnData>* respawn);
    void SendBattleMessageData(PoolObject<BattleMessageData>* message);
    void SendDisconnectEvent(PoolObject<UserDisconnectData>* departure);
    void SendRoomBattleTime();
    // The state pack as the listed records are now (also when it lists none).
    void SendLocalPlayersState();
    // The users pack of Data; nothing while it is empty.
    void SendLocalUsersState();
    // The state pack refers to these records from now on, in this order. The records must stay
    // alive until the next call (the battle players keep theirs for their whole life).
    void UpdatePlayersStatePack(const std::vector<PoolObject<PlayerStateData>*>& states);

    // Direct sends on the connection.
    void SendRoomClaim();
    // Only when this client is the room manager.
    void SendCloseRoomForConnections();

    // Listeners of the connection (public for tests that feed frames directly).
    void OnData(const std::string& bytes);
    void OnOverLimit();

private:
    struct Outgoing {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<std::string> items;
        // The broadcast thread holds an item it has not yet handed to the connection.
        bool busy = false;
    };

    void SendData();
    void BroadcastContent(std::string content);
    // Serialises the holder's message, queues it and returns the holder to the link's pool.
    void BroadcastTCPMessage(PoolObject<ClientProtocolMessage>* holder);
    PoolObject<ClientProtocolMessage>* TakeContent();
    void SendDirect(const messages::GameRoomMessage& message);
    void SendSyncRequest();
    bool WaitForBroadcasts(double seconds);

    void OnConnectionState(const std::weak_ptr<Connection>& connection, unsigned expected);
    void DetachCurrent(bool throwAway);
    std::shared_ptr<Connection> CurrentSocket();

    void OnUserEntered(const messages::UserEntered& entered);
    void OnRoomVariables(const messages::GameRoomVariables& variables);
    void OnCommand(messages::RoomCommand command, std::int32_t sender);
    void Dispatch(const std::string& content, std::int32_t sender);
    // True when `sender` owns the id: its network id is the sender's, never this client's.
    bool Owns(std::int32_t sender, const UObjectId& id) const;
    // True when the sender may speak for the round clock and the map.
    bool IsManagerOrUnknown(std::int32_t sender) const;
    void Reject(const char* kind, std::int32_t sender) { drops.Report(kind, sender); }
    // The per-sender rate and queue bound of an ordered record; refusals are logged.
    enum class Ordered { Shot, End, Kill, Damage, Respawn, Message, Count };
    bool Admit(Ordered kind, std::int32_t sender, std::size_t queuedFromSender);
    void OnStateEntry(const UPlayerState& entry, std::int32_t sender);
    void OnUserEntry(const UNetworkUser& entry, std::int32_t sender);
    std::int32_t OwnNetworkId() const;

    std::shared_ptr<Connection> socketTCP;
    std::mutex socketMutex; // socketTCP is read by the broadcast thread
    std::thread clientSendThread;
    std::atomic<bool> stopSendThread{false};
    std::unique_ptr<RoomData> data;
    std::atomic<LinkState> state{LinkState::None};
    messages::GameRoomMessage uManagerClaimData;
    messages::GameRoomMessage uRoomChangeStageData;
    messages::GameRoomMessage uCommandData;
    std::vector<const PlayerStateData*> uPlayersStatePack;
    Outgoing outgoingData;
    PoolManager pool;

    // This client's room user id for the broadcast thread's envelopes; 0 until user-entered.
    std::atomic<std::int32_t> broadcastUserId{0};
    std::atomic<unsigned> generation{0};
    int stateListener = 0;
    int dataListener = 0;
    int overLimitListener = 0;
    bool disconnected = false;
    bool thrown = false;
    bool inboundPumped = false;
    DropLog drops{"Room link dropped"};
    ArenaBounds bounds;
    // Token buckets of the ordered records, one per kind and sender.
    struct Budget {
        Ordered kind;
        std::int32_t sender;
        double tokens;
        double last;
    };
    std::vector<Budget> budgets;
    // Encoding buffer of the direct sends (main thread).
    std::string directBytes;
    // Where the messages of a received frame are parsed; emptied after each frame.
    struct Inbound;
    std::unique_ptr<Inbound> inbound;
};

} // namespace network

// The game spells this class NetworkManager::RoomLink too; the alias lives in NetworkManager.
#include "network/NetworkManager.h"
