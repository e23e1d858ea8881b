#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/tools/PoolManager.h"
#include "network/BugControlType.h"
#include "network/NetworkUser.h"
#include "network/ObjectId.h"
#include "network/RecordQueue.h"
#include "network/records/BattleMessageData.h"
#include "network/records/DamageReceivedData.h"
#include "network/records/KillData.h"
#include "network/records/PlayerRespawnData.h"
#include "network/records/PlayerStateData.h"
#include "protocol/client_protocol.pb.h"

// Shot records come with the weapons; the queues only hold their holders.
class ArmoryObjectData;
class ArmoryObjectState;

namespace network {

// What this client knows of its current room: the user table (in insertion order), the next own
// local id, the room manager, the round clock, the map and the inbound queues. A new one for each
// room connection; main thread only.
class RoomData {
public:
    class RoomManager;
    class BattleTime;
    class BattleMap;
    class MessagesPool;

    RoomData();
    RoomData(const RoomData&) = delete;
    RoomData& operator=(const RoomData&) = delete;
    ~RoomData();

    // Registers one of this client's own users under (userId, next free local id). The human
    // player (LocalPlayer) also becomes LocalUserId, LocalPlayer and the manager's LocalPlayerId.
    NetworkUser& RegisterLocalPlayer(std::int32_t userId, const std::string& nickname, BugControlType controlType);
    // True with the known user; otherwise adds a new remote user from the message and gives it.
    bool TryRegisterRemotePlayer(const UNetworkUser& data, NetworkUser*& user);
    bool TryGetPlayer(const ObjectId& id, NetworkUser*& user) const;
    // Removes the user when the table has it.
    void UnregisterPlayer(const ObjectId& id);
    // The id must be in the table.
    void AddPlayerKillPoint(const ObjectId& id);
    void AddPlayerDeathPoint(const ObjectId& id);

    int NetworkPlayerCount() const { return static_cast<int>(order.size()); }
    int GetPlayersCount() const { return NetworkPlayerCount(); }
    // No value: every user; true: the own users; false: the remote users; in table order.
    std::vector<NetworkUser*> GetPlayers(std::optional<bool> onlyLocal = std::nullopt) const;
    std::vector<ObjectId> GetLocalPlayersIds() const;
    // Call `visit` with each user (each own user), in table order, without building a list.
    template <class Visit>
    void ForEachPlayer(Visit&& visit) const {
        for (const auto& user : order) {
            visit(static_cast<const NetworkUser&>(*user));
        }
    }
    template <class Visit>
    void ForEachLocalPlayer(Visit&& visit) const {
        for (const auto& user : order) {
            if (user->IsLocal()) {
                visit(static_cast<const NetworkUser&>(*user));
            }
        }
    }
    // Appends every remote user silent for longer than the absent time-out; the caller empties it.
    std::vector<ObjectId>& GetAbsentPlayers();

    // The users pack of this client: each own user's wire form, in registration order.
    UNetworkUsersPack UsersPack() const;
    bool HasLocalUsers() const;

    double AbsentTimeout() const { return absentTimeout; }
    RoomManager& Manager() { return *manager; }
    const RoomManager& Manager() const { return *manager; }
    BattleTime& Time() { return *time; }
    const BattleTime& Time() const { return *time; }
    BattleMap& Map() { return *map; }
    const BattleMap& Map() const { return *map; }
    MessagesPool& IncomingMessages() { return *incomingMessages; }
    const std::optional<ObjectId>& LocalUserId() const { return localUserId; }
    // The human player's user in the table, or nullptr before it is registered.
    const NetworkUser* LocalPlayer() const;

private:
    NetworkUser* Find(const ObjectId& id) const;
    NetworkUser& Insert(std::unique_ptr<NetworkUser> user);

    std::int32_t playerNumber = 1;
    double absentTimeout = 5.0;
    std::vector<std::unique_ptr<NetworkUser>> order;
    std::unordered_map<ObjectId, NetworkUser*> networkPlayers;
    std::vector<ObjectId> absentPlayers;
    std::unique_ptr<RoomManager> manager;
    std::unique_ptr<BattleTime> time;
    std::unique_ptr<BattleMap> map;
    std::unique_ptr<MessagesPool> incomingMessages;
    std::optional<ObjectId> localUserId;
};

// Who runs the room: the holder of the room variable "ManagerId".
class RoomData::RoomManager {
public:
    const ObjectId& ManagerId() const { return managerId; }
    const std::optional<ObjectId>& LocalPlayerId() const { return localPlayerId; }
    // False while the human player is not registered.
    bool IsMe() const { return localPlayerId.has_value() && managerId == *localPlayerId; }
    // True once a "ManagerId" value has been received.
    bool IsKnown() const { return !(managerId == ObjectId::Negative()); }
    void SetManagerId(const UObjectId& data) { managerId.SetFromUData(data); }
    void SetLocalPlayer(const ObjectId& id) { localPlayerId = id; }

private:
    ObjectId managerId = ObjectId::Negative();
    std::optional<ObjectId> localPlayerId;
};

// The round clock. It reads the engine's monotonic real time, so a jump of the wall clock never
// moves the round; only elapsed seconds travel between clients.
class RoomData::BattleTime {
public:
    // The game settings' built-in lengths, used while no settings store is active.
    static constexpr std::int32_t DefaultRoundTimeSeconds = 180;
    static constexpr std::int32_t DefaultWarmingTimeSeconds = 10;
    static constexpr std::int32_t DefaultCloseRoomTimeSeconds = 5;

    // Lengths from the game settings; not active.
    BattleTime();
    BattleTime(double startTime, std::int32_t roundTime, std::int32_t warmingTime, std::int32_t closeTimeout);

    double TimeElapsed() const { return timeElapsed; }
    void SetTimeElapsed(double value);
    std::int32_t WarmingTime() const { return warmingTime; }
    void SetWarmingTime(std::int32_t value);
    std::int32_t RoundTime() const { return roundTime; }
    void SetRoundTime(std::int32_t value);
    std::int32_t CloseTimeout() const { return closeTimeout; }
    void SetCloseTimeout(std::int32_t value);
    bool IsActive() const { return isActive; }
    const URoomBattleTime& UData() const { return uData; }

    // Seconds on a clock that runs on without a break for the whole run.
    static double CurrentTime();
    // The round starts now.
    void SetStartTimeNow();
    // The round started the message's elapsed seconds ago.
    void SetTime(const URoomBattleTime& data);
    // Elapsed seconds up to now, when active.
    void UpdateTime();
    // Warm-up seconds left; negative once the round runs.
    double Warming() const;
    // Warm-up seconds left while it lasts, then round seconds left (negative once over).
    double Battle() const;
    bool IsReadyToClose() const { return Warming() < closeTimeout; }

private:
    double timeElapsed = 0.0;
    double roundStartTime = 0.0;
    std::int32_t warmingTime = 0;
    std::int32_t roundTime = 0;
    std::int32_t closeTimeout = 0;
    URoomBattleTime uData;
    bool isActive = false;
};

// The room's map id.
class RoomData::BattleMap {
public:
    BattleMap() = default;
    explicit BattleMap(std::int32_t id);

    std::int32_t Id() const { return id; }
    void SetId(std::int32_t value);
    void SetId(const URoomMap& data) { SetId(data.mapid()); }
    const URoomMap& UData() const { return uData; }

private:
    std::int32_t id = 0;
    URoomMap uData;
};

// The inbound queues: filled by the room link, drained by the battle manager's incoming routine.
// Pooled records belong to the queue until taken; the taker returns them to ProtocolPool.
class RoomData::MessagesPool {
public:
    MessagesPool() = default;
    MessagesPool(const MessagesPool&) = delete;
    MessagesPool& operator=(const MessagesPool&) = delete;
    // Files every record still queued back into ProtocolPool.
    ~MessagesPool();
    // Empties every queue; pooled records go back to ProtocolPool.
    void Clear();

    std::deque<NetworkUser> IncomingUsers;
    std::deque<ObjectId> OutgoingUsers;
    std::deque<BattleMap> IncomingMapData;
    RecordQueue<ArmoryObjectData> ArmoryObjects;
    RecordQueue<PlayerStateData> PlayersStateData;
    RecordQueue<ArmoryObjectState> ArmoryObjectsStates;
    RecordQueue<::KillData> KillData;
    RecordQueue<::DamageReceivedData> DamageReceivedData;
    RecordQueue<BattleMessageData> BattleMessages;
    RecordQueue<PlayerRespawnData> PlayersRespawnData;
};

} // namespace network

// The game spells this class NetworkManager::RoomData too; the alias lives in NetworkManager.
#include "network/NetworkManager.h"
