/*
 * Keeps one entry per battle player and turns local changes into pooled records for the network.
 * Players controlled on this client enter by registration, remote ones with their first state
 * record. A local entry gets its own state record when its type is first set and keeps it until
 * the entry is removed. A change flag tells the sender when its list of those records must be
 * rebuilt. Kills, damage and respawns pass through to the extension, and without one their records
 * return to the pool.
 */
#include "battle/PlayersManager.h"

#include "battle/GameManager.h"
#include "core/UserDataStorage.h"
#include "engine/Log.h"
#include "network/NetworkManager.h"
#include "network/NetworkUser.h"
#include "network/records/DamageReceivedData.h"
#include "network/records/KillData.h"
#include "network/records/PlayerRespawnData.h"
#include "network/records/PlayerStateData.h"

#include <algorithm>

namespace {

// BattlePlayerBodyState values: a player in play, and a dead one.
constexpr std::int32_t IdleBodyState = 2;
constexpr std::int32_t DeadBodyState = 5;

} // namespace

void PlayersManager::Clear() {
    if (PlayersManager* manager = Instance()) {
        manager->RemoveAndUnregisterAllPlayers();
    }
}

PlayersManager::Player* PlayersManager::LocalBattlePlayer() const {
    for (const auto& player : players_) {
        if (player->IsMe()) {
            return player.get();
        }
    }
    return nullptr;
}

PlayersManager::Player* PlayersManager::Find(const ObjectId& id) const {
    for (const auto& player : players_) {
        if (player->id == id) {
            return player.get();
        }
    }
    return nullptr;
}

void PlayersManager::RegisterBattlePlayer(const NetworkUser& user) {
    // Remote players are skipped because SetPlayersStateData adds them later. A known id is
    // skipped too, so registering twice keeps the first entry with its counts and state record.
    if (user.ControlType() == BugControlType::RemotePlayer || Find(user.PlayerId()) != nullptr) {
        return;
    }
    auto player = std::make_unique<Player>();
    player->id = user.PlayerId();
    player->controlType = user.ControlType();
    // The local player's name comes from the stored user data when that is active; otherwise the
    // network user's nickname serves.
    player->name = user.ControlType() == BugControlType::LocalPlayer && UserDataStorage::IsActive()
                       ? UserDataStorage::Instance().Nickname()
                       : user.Nickname();
    players_.push_back(std::move(player));
    isBattlePlayersHaveChanges_ = true;
}

void PlayersManager::UnregisterBattlePlayer(const ObjectId& id) {
    for (std::size_t i = 0; i < players_.size(); ++i) {
        if (players_[i]->id == id) {
            Remove(i);
            // The sender's list may still point to the record just returned to the pool; the flag
            // makes the next refresh drop it.
            isBattlePlayersHaveChanges_ = true;
            return;
        }
    }
}

// Returns the entry's state record before erasing, since the entry holds the pointer needed to
// give it back. Raising the change flag is left to the callers.
void PlayersManager::Remove(std::size_t index) {
    if (players_[index]->state != nullptr) {
        players_[index]->state->Return();
    }
    players_.erase(players_.begin() + static_cast<std::ptrdiff_t>(index));
}

void PlayersManager::RemoveAndUnregisterAllPlayers() {
    while (!players_.empty()) {
        // Taking the last entry each time avoids shifting the others.
        Remove(players_.size() - 1);
    }
    isBattlePlayersHaveChanges_ = true;
}

// Takes over the record and returns it to the pool on every path. `state` refers into that record,
// so Return must follow the last read. The change flag stays as it is, because the list it guards
// holds only the records of local players.
void PlayersManager::SetPlayersStateData(PoolObject<PlayerStateData>* record) {
    const PlayerStateData& state = record->Original;
    if (Player* known = Find(state.Id())) {
        // Only the step into the dead state counts, so repeated records of one death add nothing:
        // after idle, the states 5, 5, 2, 5 give two deaths.
        if (state.BodyState() == DeadBodyState && known->bodyState != DeadBodyState) {
            ++known->deaths;
        }
        known->bodyState = state.BodyState();
        known->bodyType = state.BodyType();
        known->hasBody = true;
        known->position = state.TransformData().Position();
        record->Return();
        return;
    }
    const NetworkUser* user = nullptr;
    if (GameManager* battle = GameManager::Instance()) {
        user = battle->GetNetworkPlayer(state.Id());
    }
    // An unknown id becomes an entry only if the battle manager knows its user, who supplies the
    // name; otherwise the record is dropped with a warning.
    if (user == nullptr) {
        engine::Log::Warning("PlayersManager: Can't get the network player");
        record->Return();
        return;
    }
    auto player = std::make_unique<Player>();
    player->id = user->PlayerId();
    player->name = user->Nickname();
    player->bodyType = state.BodyType();
    player->bodyState = state.BodyState();
    player->hasBody = true;
    player->position = state.TransformData().Position();
    players_.push_back(std::move(player));
    record->Return();
}

void PlayersManager::RespawnRemotePlayer(PoolObject<PlayerRespawnData>* record) {
    // Only the position changes here; body state and type wait for the next state record. An
    // unknown id is ignored, but its record is still returned.
    if (Player* player = Find(record->Original.Id())) {
        player->position = record->Original.TransformData().Position();
    }
    record->Return();
}

bool PlayersManager::TryGetBattlePlayer(const ObjectId& id, Player*& player) const {
    player = Find(id);
    return player != nullptr;
}

// A type appears once for each player who has it, so the list may hold duplicates. Players without
// a chosen body are left out.
std::vector<BodyType> PlayersManager::GetLockedTypes() const {
    std::vector<BodyType> types;
    for (const auto& player : players_) {
        if (player->hasBody) {
            types.push_back(player->bodyType);
        }
    }
    return types;
}

void PlayersManager::PlayerKilled(PoolObject<KillData>* kill) {
    if (extension_ != nullptr) {
        extension_->PlayerKilled(kill);
    } else {
        kill->Return();
    }
}

void PlayersManager::PlayerReceivedDamage(PoolObject<DamageReceivedData>* damage) {
    if (extension_ != nullptr) {
        extension_->PlayerReceivedDamage(damage);
    } else {
        damage->Return();
    }
}

void PlayersManager::PresetLocalPlayerBody(int bodyId) {
    if (Player* local = LocalBattlePlayer()) {
        PresetLocalPlayerBody(local->id, bodyId);
    }
}

void PlayersManager::PresetLocalPlayerBody(const ObjectId& id, int bodyId) {
    Player* player = Find(id);
    if (player == nullptr || !player->IsLocal()) {
        return;
    }
    ChangeType(id, static_cast<::BodyType>(bodyId));
}

// Sets the type of any known player, but only a local one gets a record to send. That record is
// taken from the pool once and then edited in place, so later changes reuse the same pointer.
void PlayersManager::ChangeType(const ObjectId& id, ::BodyType type) {
    Player* player = Find(id);
    if (player == nullptr) {
        return;
    }
    player->bodyType = type;
    player->hasBody = true;
    if (player->IsLocal()) {
        if (player->state == nullptr) {
            player->state = NetworkManager::ProtocolPool().Get<PlayerStateData>();
            player->state->Original.SetId(player->id);
        }
        player->state->Original.SetBodyType(type);
        // Choosing a type also marks the player as in play, which ends an earlier dead state in
        // the outgoing record.
        player->state->Original.SetBodyState(IdleBodyState);
        isBattlePlayersHaveChanges_ = true;
    }
}

void PlayersManager::RespawnLocalPlayer() {
    if (Player* local = LocalBattlePlayer()) {
        RespawnLocalPlayer(local->id);
    }
}

void PlayersManager::RespawnLocalPlayer(const ObjectId& id) {
    Player* player = Find(id);
    GameManager* battle = GameManager::Instance();
    // A body must have been chosen first: ChangeType is what creates the state record written
    // below.
    if (player == nullptr || !player->IsLocal() || !player->hasBody || battle == nullptr) {
        return;
    }
    player->position = battle->GetRandomSpawnPoint();
    // The spawn point goes into both the lasting state record and the one-off respawn record, so
    // the two agree on the position. The sender's list points to this state record, so the edit
    // needs no change flag.
    player->state->Original.SetTransformData(player->position, 0.0F, 0.0F);
    PoolObject<PlayerRespawnData>* respawn = NetworkManager::ProtocolPool().Get<PlayerRespawnData>();
    respawn->Original.SetId(player->id);
    respawn->Original.SetTransformData(player->position, 0.0F, 0.0F);
    if (extension_ != nullptr) {
        extension_->RespawnPlayer(respawn);
    } else {
        respawn->Return();
    }
}

// Returns true when the caller's list is still current and was left untouched, false when it was
// rebuilt. The list borrows the records, which stay owned by the entries and must not be returned
// by the caller.
bool PlayersManager::TryRefreshPlayersStateData(std::vector<PoolObject<PlayerStateData>*>& list) {
    if (!isBattlePlayersHaveChanges_) {
        return true;
    }
    list.clear();
    for (const auto& player : players_) {
        if (player->IsLocal() && player->state != nullptr) {
            list.push_back(player->state);
        }
    }
    // Lowered only after the rebuild, so the next call returns true until another change raises
    // it.
    isBattlePlayersHaveChanges_ = false;
    return false;
}
