/*
 * Holds the state of one room: the table of users, the round clock, the map and the queues of
 * received records. The vector order owns the users and fixes their sequence, while networkPlayers
 * finds them by id; Insert and UnregisterPlayer change both together. BattleTime stores the
 * round's start on the local clock and derives elapsed and remaining seconds from it, so a clock
 * message needs to carry just elapsed seconds and lengths. MessagesPool gives its pooled records
 * back when it is cleared or destroyed.
 */
#include "network/RoomData.h"

#include <algorithm>

#include "core/GameDataView.h"
#include "engine/Time.h"
#include "network/records/ArmoryObjectData.h"
#include "network/records/ArmoryObjectState.h"

namespace network {

RoomData::RoomData()
    : manager(std::make_unique<RoomManager>()),
      time(std::make_unique<BattleTime>()),
      map(std::make_unique<BattleMap>()),
      incomingMessages(std::make_unique<MessagesPool>()) {
    // Without a network manager the time-out keeps its initial 5.0 seconds.
    if (const NetworkManager* network = NetworkManager::Instance()) {
        absentTimeout = network->DisconnectedPlayersTimeout;
    }
}

RoomData::~RoomData() = default;

NetworkUser& RoomData::RegisterLocalPlayer(std::int32_t userId, const std::string& nickname,
                                           BugControlType controlType) {
    // An id already in the table (a stale or foreign entry) is skipped, so that every own user
    // gets a free id and the counter never sticks.
    ObjectId id(userId, playerNumber);
    // With playerNumber 1 and (7, 1) and (7, 2) taken, the loop tries (7, 2), then settles on (7,
    // 3); the increment after it leaves playerNumber at 4 for the next user.
    while (Find(id) != nullptr) {
        id.SetLocalId(++playerNumber);
    }
    ++playerNumber;
    NetworkUser& user = Insert(std::make_unique<NetworkUser>(id, nickname, controlType));
    if (controlType == BugControlType::LocalPlayer) {
        // Bots skip this step, so LocalUserId keeps naming the human player however many bots are
        // registered.
        localUserId = id;
        manager->SetLocalPlayer(id);
    }
    return user;
}

bool RoomData::TryRegisterRemotePlayer(const UNetworkUser& data, NetworkUser*& user) {
    if (NetworkUser* known = Find(ObjectId(data.id()))) {
        user = known;
        return true;
    }
    user = &Insert(std::make_unique<NetworkUser>(data));
    return false;
}

bool RoomData::TryGetPlayer(const ObjectId& id, NetworkUser*& user) const {
    user = Find(id);
    return user != nullptr;
}

void RoomData::UnregisterPlayer(const ObjectId& id) {
    auto it = networkPlayers.find(id);
    if (it == networkPlayers.end()) {
        return;
    }
    // The pointer is saved before the index entry goes, since it is what finds the owner in order.
    // Erasing there destroys the user, so pointers from GetPlayers or Find are invalid afterwards.
    const NetworkUser* user = it->second;
    networkPlayers.erase(it);
    std::erase_if(order, [user](const std::unique_ptr<NetworkUser>& entry) { return entry.get() == user; });
}

void RoomData::AddPlayerKillPoint(const ObjectId& id) {
    if (NetworkUser* user = Find(id)) {
        user->SetKills(user->Kills() + 1);
    }
}

void RoomData::AddPlayerDeathPoint(const ObjectId& id) {
    if (NetworkUser* user = Find(id)) {
        user->SetDeaths(user->Deaths() + 1);
    }
}

std::vector<NetworkUser*> RoomData::GetPlayers(std::optional<bool> onlyLocal) const {
    std::vector<NetworkUser*> result;
    result.reserve(order.size());
    for (const auto& user : order) {
        if (!onlyLocal.has_value() || user->IsLocal() == *onlyLocal) {
            result.push_back(user.get());
        }
    }
    return result;
}

std::vector<ObjectId> RoomData::GetLocalPlayersIds() const {
    std::vector<ObjectId> result;
    for (const auto& user : order) {
        if (user->IsLocal()) {
            result.push_back(user->PlayerId());
        }
    }
    return result;
}

std::vector<ObjectId>& RoomData::GetAbsentPlayers() {
    for (const auto& user : order) {
        // Own users are left out because the heartbeat refreshes remote users only.
        if (!user->IsLocal() && user->CheckAbsent(absentTimeout)) {
            absentPlayers.push_back(user->PlayerId());
        }
    }
    return absentPlayers;
}

UNetworkUsersPack RoomData::UsersPack() const {
    UNetworkUsersPack pack;
    for (const auto& user : order) {
        if (user->IsLocal()) {
            *pack.add_dataarray() = user->UData();
        }
    }
    return pack;
}

bool RoomData::HasLocalUsers() const {
    return std::any_of(order.begin(), order.end(), [](const auto& user) { return user->IsLocal(); });
}

// The user is looked up on each call, so the result is nullptr once that user has been
// unregistered, even though localUserId still holds the id.
const NetworkUser* RoomData::LocalPlayer() const { return localUserId.has_value() ? Find(*localUserId) : nullptr; }

NetworkUser* RoomData::Find(const ObjectId& id) const {
    auto it = networkPlayers.find(id);
    return it == networkPlayers.end() ? nullptr : it->second;
}

NetworkUser& RoomData::Insert(std::unique_ptr<NetworkUser> user) {
    NetworkUser* raw = user.get();
    order.push_back(std::move(user));
    // The id must be new, because emplace keeps an existing entry; both callers check with Find
    // first. The raw pointer stays valid when order grows, as only the owning pointers move.
    networkPlayers.emplace(raw->PlayerId(), raw);
    return *raw;
}

// BattleTime

RoomData::BattleTime::BattleTime()
    : BattleTime(0.0, DefaultRoundTimeSeconds, DefaultWarmingTimeSeconds, DefaultCloseRoomTimeSeconds) {
    if (const IGameData* settings = GameDataView::Current()) {
        SetRoundTime(settings->DefaultRoundTimeSeconds());
        SetWarmingTime(settings->DefaultWarmingTimeSeconds());
        SetCloseTimeout(settings->DefaultCloseRoomTimeSeconds());
    }
}

RoomData::BattleTime::BattleTime(double startTime, std::int32_t roundTimeValue, std::int32_t warmingTimeValue,
                                 std::int32_t closeTimeoutValue) {
    SetTimeElapsed(startTime);
    SetRoundTime(roundTimeValue);
    SetWarmingTime(warmingTimeValue);
    SetCloseTimeout(closeTimeoutValue);
}

void RoomData::BattleTime::SetTimeElapsed(double value) {
    // Adding 0.0 turns a negative zero into a plain zero and leaves other values as they are.
    timeElapsed = value + 0.0;
    uData.set_roundstarttime(timeElapsed);
}

void RoomData::BattleTime::SetWarmingTime(std::int32_t value) {
    warmingTime = value;
    uData.set_warmingtime(value);
}

void RoomData::BattleTime::SetRoundTime(std::int32_t value) {
    roundTime = value;
    uData.set_roundtime(value);
}

void RoomData::BattleTime::SetCloseTimeout(std::int32_t value) {
    closeTimeout = value;
    uData.set_closetime(value);
}

double RoomData::BattleTime::CurrentTime() { return engine::Time::RealtimeSinceStartup(); }

void RoomData::BattleTime::SetStartTimeNow() {
    roundStartTime = CurrentTime();
    SetTimeElapsed(0.0);
    isActive = true;
}

void RoomData::BattleTime::SetTime(const URoomBattleTime& data) {
    SetTimeElapsed(data.roundstarttime());
    SetWarmingTime(data.warmingtime());
    SetRoundTime(data.roundtime());
    SetCloseTimeout(data.closetime());
    isActive = true;
    // Needs the elapsed time set above. If the message says 30 seconds and the local clock reads
    // 100, the start becomes 70, and UpdateTime continues from 30.
    roundStartTime = CurrentTime() - timeElapsed;
}

void RoomData::BattleTime::UpdateTime() {
    if (isActive) {
        SetTimeElapsed(CurrentTime() - roundStartTime);
    }
}

double RoomData::BattleTime::Warming() const { return roundStartTime + warmingTime - CurrentTime(); }

double RoomData::BattleTime::Battle() const {
    // The clock is read once so that both phases use the same moment. With a start at 100, warming
    // of 10 and a round of 180, time 104 gives 6 and time 150 gives 110 + 180 - 150 = 140.
    const double now = CurrentTime();
    const double warmEnd = roundStartTime + warmingTime;
    if (now < warmEnd) {
        return warmEnd - now;
    }
    return warmEnd + roundTime - now;
}

// BattleMap

RoomData::BattleMap::BattleMap(std::int32_t value) { SetId(value); }

void RoomData::BattleMap::SetId(std::int32_t value) {
    id = value;
    uData.set_mapid(value);
}

// MessagesPool

RoomData::MessagesPool::~MessagesPool() { Clear(); }

// Only the record queues hold pooled objects and need ReturnAll; users, ids and maps are stored by
// value and are simply dropped.
void RoomData::MessagesPool::Clear() {
    PlayersStateData.ReturnAll();
    ArmoryObjects.ReturnAll();
    ArmoryObjectsStates.ReturnAll();
    KillData.ReturnAll();
    DamageReceivedData.ReturnAll();
    BattleMessages.ReturnAll();
    PlayersRespawnData.ReturnAll();
    IncomingUsers.clear();
    OutgoingUsers.clear();
    IncomingMapData.clear();
}

} // namespace network
