#include "network/RoomData.h"

#include <algorithm>

#include "core/GameDataStorage.h"
#include "engine/Time.h"

NetworkManager::RoomData::RoomData()
    : manager(std::make_unique<RoomManager>()), time(std::make_unique<BattleTime>()),
      map(std::make_unique<BattleMap>()), incomingMessages(std::make_unique<MessagesPool>())
{
    if (const NetworkManager* network = NetworkManager::Instance()) {
        absentTimeout = network->DisconnectedPlayersTimeout;
    }
}

NetworkManager::RoomData::~RoomData() = default;

NetworkUser& NetworkManager::RoomData::RegisterLocalPlayer(std::int32_t userId, const std::string& nickname,
                                                           BugControlType controlType)
{
    // An id already in the table (a stale or foreign entry) is skipped, so that every own user
    // gets a free id and the counter never sticks.
    ObjectId id(userId, playerNumber);
    while (Find(id) != nullptr) {
        id.SetLocalId(++playerNumber);
    }
    ++playerNumber;
    NetworkUser& user = Insert(std::make_unique<NetworkUser>(id, nickname, controlType));
    if (controlType == BugControlType::LocalPlayer) {
        localUserId = id;
        manager->SetLocalPlayer(id);
    }
    return user;
}

bool NetworkManager::RoomData::TryRegisterRemotePlayer(const UNetworkUser& data, NetworkUser*& user)
{
    if (NetworkUser* known = Find(ObjectId(data.id()))) {
        user = known;
        return true;
    }
    user = &Insert(std::make_unique<NetworkUser>(data));
    return false;
}

bool NetworkManager::RoomData::TryGetPlayer(const ObjectId& id, NetworkUser*& user) const
{
    user = Find(id);
    return user != nullptr;
}

void NetworkManager::RoomData::UnregisterPlayer(const ObjectId& id)
{
    auto it = networkPlayers.find(id);
    if (it == networkPlayers.end()) {
        return;
    }
    const NetworkUser* user = it->second;
    networkPlayers.erase(it);
    std::erase_if(order, [user](const std::unique_ptr<NetworkUser>& entry) { return entry.get() == user; });
}

void NetworkManager::RoomData::AddPlayerKillPoint(const ObjectId& id)
{
    if (NetworkUser* user = Find(id)) {
        user->SetKills(user->Kills() + 1);
    }
}

void NetworkManager::RoomData::AddPlayerDeathPoint(const ObjectId& id)
{
    if (NetworkUser* user = Find(id)) {
        user->SetDeaths(user->Deaths() + 1);
    }
}

std::vector<NetworkUser*> NetworkManager::RoomData::GetPlayers(std::optional<bool> onlyLocal) const
{
    std::vector<NetworkUser*> result;
    result.reserve(order.size());
    for (const auto& user : order) {
        if (!onlyLocal.has_value() || user->IsLocal() == *onlyLocal) {
            result.push_back(user.get());
        }
    }
    return result;
}

std::vector<ObjectId> NetworkManager::RoomData::GetLocalPlayersIds() const
{
    std::vector<ObjectId> result;
    for (const auto& user : order) {
        if (user->IsLocal()) {
            result.push_back(user->PlayerId());
        }
    }
    return result;
}

std::vector<ObjectId>& NetworkManager::RoomData::GetAbsentPlayers()
{
    for (const auto& user : order) {
        if (!user->IsLocal() && user->CheckAbsent(absentTimeout)) {
            absentPlayers.push_back(user->PlayerId());
        }
    }
    return absentPlayers;
}

UNetworkUsersPack NetworkManager::RoomData::UsersPack() const
{
    UNetworkUsersPack pack;
    for (const auto& user : order) {
        if (user->IsLocal()) {
            *pack.add_dataarray() = user->UData();
        }
    }
    return pack;
}

bool NetworkManager::RoomData::HasLocalUsers() const
{
    return std::any_of(order.begin(), order.end(), [](const auto& user) { return user->IsLocal(); });
}

const NetworkUser* NetworkManager::RoomData::LocalPlayer() const
{
    return localUserId.has_value() ? Find(*localUserId) : nullptr;
}

NetworkUser* NetworkManager::RoomData::Find(const ObjectId& id) const
{
    auto it = networkPlayers.find(id);
    return it == networkPlayers.end() ? nullptr : it->second;
}

NetworkUser& NetworkManager::RoomData::Insert(std::unique_ptr<NetworkUser> user)
{
    NetworkUser* raw = user.get();
    order.push_back(std::move(user));
    networkPlayers.emplace(raw->PlayerId(), raw);
    return *raw;
}

// BattleTime

NetworkManager::RoomData::BattleTime::BattleTime()
    : BattleTime(0.0, DefaultRoundTimeSeconds, DefaultWarmingTimeSeconds, DefaultCloseRoomTimeSeconds)
{
    if (GameDataStorage::IsActive()) {
        const IGameData& settings = GameDataStorage::Instance();
        SetRoundTime(settings.DefaultRoundTimeSeconds());
        SetWarmingTime(settings.DefaultWarmingTimeSeconds());
        SetCloseTimeout(settings.DefaultCloseRoomTimeSeconds());
    }
}

NetworkManager::RoomData::BattleTime::BattleTime(double startTime, std::int32_t roundTimeValue,
                                                 std::int32_t warmingTimeValue, std::int32_t closeTimeoutValue)
{
    SetTimeElapsed(startTime);
    SetRoundTime(roundTimeValue);
    SetWarmingTime(warmingTimeValue);
    SetCloseTimeout(closeTimeoutValue);
}

void NetworkManager::RoomData::BattleTime::SetTimeElapsed(double value)
{
    timeElapsed = value + 0.0;
    uData.set_roundstarttime(timeElapsed);
}

void NetworkManager::RoomData::BattleTime::SetWarmingTime(std::int32_t value)
{
    warmingTime = value;
    uData.set_warmingtime(value);
}

void NetworkManager::RoomData::BattleTime::SetRoundTime(std::int32_t value)
{
    roundTime = value;
    uData.set_roundtime(value);
}

void NetworkManager::RoomData::BattleTime::SetCloseTimeout(std::int32_t value)
{
    closeTimeout = value;
    uData.set_closetime(value);
}

double NetworkManager::RoomData::BattleTime::CurrentTime()
{
    return engine::Time::RealtimeSinceStartup();
}

void NetworkManager::RoomData::BattleTime::SetStartTimeNow()
{
    roundStartTime = CurrentTime();
    SetTimeElapsed(0.0);
    isActive = true;
}

void NetworkManager::RoomData::BattleTime::SetTime(const URoomBattleTime& data)
{
    SetTimeElapsed(data.roundstarttime());
    SetWarmingTime(data.warmingtime());
    SetRoundTime(data.roundtime());
    SetCloseTimeout(data.closetime());
    isActive = true;
    roundStartTime = CurrentTime() - timeElapsed;
}

void NetworkManager::RoomData::BattleTime::UpdateTime()
{
    if (isActive) {
        SetTimeElapsed(CurrentTime() - roundStartTime);
    }
}

double NetworkManager::RoomData::BattleTime::Warming() const
{
    return roundStartTime + warmingTime - CurrentTime();
}

double NetworkManager::RoomData::BattleTime::Battle() const
{
    const double now = CurrentTime();
    const double warmEnd = roundStartTime + warmingTime;
    if (now < warmEnd) {
        return warmEnd - now;
    }
    return warmEnd + roundTime - now;
}

// BattleMap

NetworkManager::RoomData::BattleMap::BattleMap(std::int32_t value)
{
    SetId(value);
}

void NetworkManager::RoomData::BattleMap::SetId(std::int32_t value)
{
    id = value;
    uData.set_mapid(value);
}

// MessagesPool

NetworkManager::RoomData::MessagesPool::~MessagesPool() { Clear(); }

void NetworkManager::RoomData::MessagesPool::Clear()
{
    // The shot queues are left alone: their record types are not known to this folder (and
    // nothing fills them yet).
    PlayersStateData.ReturnAll();
    KillData.ReturnAll();
    DamageReceivedData.ReturnAll();
    BattleMessages.ReturnAll();
    PlayersRespawnData.ReturnAll();
    IncomingUsers.clear();
    OutgoingUsers.clear();
    IncomingMapData.clear();
}
