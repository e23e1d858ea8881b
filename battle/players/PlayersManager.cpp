/*
 * Keeps the battle's players in an ordered list of ids and handles. This client's users become
 * bots or the local player at registration, while a remote user gets its player from the first
 * valid state record, and later records go to that player. Pooled records arrive as raw pointers,
 * and each handler either returns its record or passes it on. A change flag tells when the
 * outgoing list of locally simulated players must be rebuilt. The extension given at activation
 * creates the player objects and carries the outgoing messages; without it no player is made.
 */
#include "battle/players/PlayersManager.h"

#include "battle/GameManager.h"
#include "battle/players/BattlePlayer.h"
#include "battle/players/LocalPlayer.h"
#include "battle/players/RemotePlayer.h"
#include "core/ResourcesManager.h"
#include "core/UserDataStorage.h"
#include "core/tools/Json.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "network/NetworkManager.h"
#include "network/NetworkUser.h"
#include "network/records/BattleMessageData.h"
#include "network/records/DamageReceivedData.h"
#include "network/records/KillData.h"
#include "network/records/PlayerRespawnData.h"
#include "network/records/PlayerStateData.h"

#include <algorithm>
#include <cmath>

namespace {

// One NaN or infinity in the position or either rotation is enough to refuse the whole transform.
bool IsFinite(const PlayerTransformData& transform) {
    const engine::Vector2 position = transform.Position();
    return std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(transform.BodyRotation()) &&
           std::isfinite(transform.WeaponRotation());
}

nlohmann::json IdJson(const ObjectId& id) { return {id.NetworkId(), id.LocalId()}; }

// The prototype of the bot template: the Players prototype whose player is a bot.
BattlePlayer* BotPrototype() {
    // A bot is recognised by its component answering AsAiPlayer, not by a template name.
    // Prototypes whose handle is empty are passed over, and null means no bot template is loaded.
    for (const auto& handle : ResourcesManager::Players()) {
        if (engine::SceneObject* prototype = handle.Get()) {
            for (const auto& component : prototype->Components()) {
                auto* player = dynamic_cast<BattlePlayer*>(component.get());
                if (player != nullptr && player->AsAiPlayer() != nullptr) {
                    return player;
                }
            }
        }
    }
    return nullptr;
}

} // namespace

// Does nothing when no manager is active. The manager itself stays installed; only its players and
// the local player handle are dropped.
void PlayersManager::Clear() {
    if (PlayersManager* manager = Instance()) {
        manager->RemoveAndUnregisterAllPlayers();
        manager->localBattlePlayer_.Reset();
    }
}

// Entries whose object is gone are skipped, so the result can be shorter than the registry.
std::vector<BattlePlayer*> PlayersManager::Players() const {
    std::vector<BattlePlayer*> players;
    for (const Entry& entry : battlePlayers_) {
        if (BattlePlayer* player = entry.player.Get()) {
            players.push_back(player);
        }
    }
    return players;
}

// Null covers two cases: the id is not registered, or its entry remains but the player object is
// gone.
BattlePlayer* PlayersManager::Find(const ObjectId& id) const {
    for (const Entry& entry : battlePlayers_) {
        if (entry.id == id) {
            return entry.player.Get();
        }
    }
    return nullptr;
}

// A prototype is only a way to reach its template: the new object is built from the template the
// prototype came from. Null means that template or the extension is absent, so callers must check
// the result.
BattlePlayer* PlayersManager::Instantiate(BattlePlayer* prototype) {
    const engine::Template* origin = prototype != nullptr ? prototype->GetSceneObject().Origin() : nullptr;
    if (origin == nullptr || extension_ == nullptr) {
        engine::Log::Error("PlayersManager: no player template to instantiate");
        return nullptr;
    }
    return extension_->InstantiateBattlePlayer<BattlePlayer>(*origin, {}, engine::Quaternion::Identity());
}

void PlayersManager::RegisterBattlePlayer(const NetworkUser& user) {
    // Registering the same id again while its player lives is ignored, which keeps one player per
    // id.
    if (Find(user.PlayerId()) != nullptr) {
        return;
    }
    BattlePlayer* player = nullptr;
    switch (user.ControlType()) {
    case BugControlType::AI:
        player = Instantiate(BotPrototype());
        if (player != nullptr) {
            player->FillState(user.PlayerId(), user.Nickname(), BugControlType::AI);
        }
        break;
    case BugControlType::LocalPlayer:
        player = Instantiate(ResourcesManager::GetPlayer<LocalPlayer>());
        if (player != nullptr) {
            // The stored nickname of this device wins over the one in the room's user record; the
            // latter serves when the storage is not active.
            const std::string name =
                UserDataStorage::IsActive() ? UserDataStorage::Instance().Nickname() : user.Nickname();
            player->FillState(user.PlayerId(), name, BugControlType::LocalPlayer);
            localBattlePlayer_ = player;
        }
        break;
    // Nothing is known yet about a remote user's body or place, so SetPlayersStateData creates
    // that player later.
    case BugControlType::RemotePlayer:
        return;
    }
    if (player == nullptr) {
        return;
    }
    // Changing body can bring a player into the outgoing list, which takes only players that have
    // a body. The listener captures this manager, so the manager must outlive the player's event.
    player->OnTypeChanged().AddListener([this] { isBattlePlayersHaveChanges_ = true; });
    battlePlayers_.push_back({user.PlayerId(), player});
    isBattlePlayersHaveChanges_ = true;
    // The player is already in the registry here, so code reached through the extension can look
    // it up by id.
    if (extension_ != nullptr) {
        extension_->RegisterEvolutionObject(*player);
        if (AiPlayer* bot = player->AsAiPlayer()) {
            extension_->RegisterAiPlayer(*bot);
        }
    }
}

void PlayersManager::UnregisterBattlePlayer(const ObjectId& id) {
    auto found = std::find_if(battlePlayers_.begin(), battlePlayers_.end(),
                              [&id](const Entry& entry) { return entry.id == id; });
    if (found == battlePlayers_.end()) {
        return;
    }
    // Bot and evolution registrations are undone while the player still exists, and RemoveFromGame
    // comes last. The iterator is used again for the erase, so nothing called in between may add
    // or remove registry entries.
    if (BattlePlayer* player = found->player.Get()) {
        if (GameManager* battle = GameManager::Instance();
            battle != nullptr && player->BugControlType() == BugControlType::AI) {
            if (IBattleBots* bots = battle->BotManager()) {
                bots->UnregisterAiPlayer(id);
            }
        }
        if (extension_ != nullptr) {
            extension_->UnregisterEvolutionObject(*player);
        }
        player->RemoveFromGame();
    }
    battlePlayers_.erase(found);
    isBattlePlayersHaveChanges_ = true;
}

void PlayersManager::Reject(const ObjectId& player, const char* reason) { drops_.Report(reason, player.NetworkId()); }

void PlayersManager::SetPlayersStateData(PoolObject<PlayerStateData>* record) {
    // This reference points into the pooled record, so each branch must finish reading it before
    // calling Return.
    const PlayerStateData& state = record->Original;
    // Records from peers: what would break the physics or name nothing known is dropped.
    if (!IsFinite(state.TransformData())) {
        Reject(state.Id(), "dropped a state whose position or rotation is not a number");
        record->Return();
        return;
    }
    // This check is what allows the plain cast to BattlePlayerBodyState further down.
    if (!IsBodyStateValue(state.BodyState())) {
        Reject(state.Id(), "dropped a state of an unknown body state");
        record->Return();
        return;
    }
    if (!BattlePlayer::CanTakeType(state.BodyType())) {
        Reject(state.Id(), "dropped a state of an unknown body type");
        record->Return();
        return;
    }
    // The record is handed over to the known player here, so it must not be returned or read
    // afterwards.
    if (BattlePlayer* known = Find(state.Id())) {
        known->SetPlayerStateData(record);
        return;
    }
    GameManager* battle = GameManager::Instance();
    // A state can only create a player for a user the battle knows; this lookup also supplies the
    // nickname, which the code takes from the user and not from the state.
    const NetworkUser* user = battle != nullptr ? battle->GetNetworkPlayer(state.Id()) : nullptr;
    if (user == nullptr) {
        Reject(state.Id(), "Can't get the network player");
        record->Return();
        return;
    }
    BattlePlayer* created = Instantiate(ResourcesManager::GetPlayer<RemotePlayer>());
    auto* remote = dynamic_cast<RemotePlayer*>(created);
    if (remote == nullptr) {
        record->Return();
        return;
    }
    remote->FillState(user->PlayerId(), user->Nickname(), state.BodyType(), BugControlType::RemotePlayer);
    battlePlayers_.push_back({user->PlayerId(), remote});
    const auto bodyState = static_cast<BattlePlayerBodyState>(state.BodyState());
    // A player first seen idle or moving is placed and spawned at once. In other states it is
    // registered but stays unspawned until a later record, such as a respawn, brings it in.
    if (bodyState == BattlePlayerBodyState::Idle || bodyState == BattlePlayerBodyState::Move) {
        remote->MoveInstant(state.TransformData());
        remote->Respawn(state.TransformData().Position());
    }
    if (extension_ != nullptr) {
        extension_->RegisterEvolutionObject(*remote);
    }
    record->Return();
}

// A respawn for an id without a player is ignored without a report. The single Return at the end
// serves all three outcomes.
void PlayersManager::RespawnRemotePlayer(PoolObject<PlayerRespawnData>* record) {
    const PlayerRespawnData& respawn = record->Original;
    if (!IsFinite(respawn.TransformData())) {
        Reject(respawn.Id(), "dropped a respawn whose position or rotation is not a number");
    } else if (BattlePlayer* player = Find(respawn.Id())) {
        player->MoveInstant(respawn.TransformData());
        player->Respawn(respawn.TransformData().Position());
    }
    record->Return();
}

// The output is written even on failure, where it becomes null.
bool PlayersManager::TryGetBattlePlayer(const ObjectId& id, BattlePlayer*& player) const {
    player = Find(id);
    return player != nullptr;
}

bool PlayersManager::TryGetBattlePlayerEnvironment(const ObjectId& id, IPlayerEnvironmentProvider*& player) const {
    BattlePlayer* found = Find(id);
    // The assignment converts BattlePlayer to its interface; a reference to the interface pointer
    // could not be filled by Find directly.
    player = found;
    return found != nullptr;
}

// Types are not made unique: two players with the same body give two equal entries.
std::vector<BodyType> PlayersManager::GetLockedTypes() const {
    std::vector<BodyType> types;
    for (const Entry& entry : battlePlayers_) {
        if (BattlePlayer* player = entry.player.Get(); player != nullptr && player->HasBody()) {
            types.push_back(player->GetBodyType());
        }
    }
    return types;
}

// The extension takes over the record. Without one it goes straight back to the pool, so it is not
// lost.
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

void PlayersManager::RespawnLocalPlayer() {
    if (BattlePlayer* local = LocalBattlePlayer()) {
        RespawnLocalPlayer(local->Id());
    }
}

void PlayersManager::RespawnLocalPlayer(const ObjectId& id) {
    BattlePlayer* player = Find(id);
    // Remote players are respawned by RespawnRemotePlayer from received records; here an id that
    // is unknown or not simulated on this device does nothing.
    if (player == nullptr || !player->IsLocal()) {
        return;
    }
    GameManager* battle = GameManager::Instance();
    // Without a battle there are no spawn points to ask for, and the player appears at the origin.
    const engine::Vector2 point = battle != nullptr ? battle->GetRandomSpawnPoint() : engine::Vector2{};
    player->Respawn(point);
    // The state record must be refreshed after the respawn, because the broadcast below copies its
    // transform from that record.
    player->RefreshPlayerStateData();
    if (engine::Trace::IsOpen()) {
        engine::Trace::Write("player_spawned", {{"id", IdJson(id)}, {"position", {point.x, point.y}}});
    }
    PoolObject<PlayerRespawnData>* respawn = NetworkManager::ProtocolPool().Get<PlayerRespawnData>();
    respawn->Original.SetId(id);
    const PlayerTransformData& transform = player->GetPlayerStateData()->Original.TransformData();
    respawn->Original.SetTransformData(transform.Position(), transform.BodyRotation(), transform.WeaponRotation());
    if (extension_ != nullptr) {
        extension_->RespawnPlayer(respawn);
    } else {
        respawn->Return();
    }
}

// Ids are collected first because respawning calls into the player, the battle and the extension;
// a registry change from there would invalidate the iterators of a loop over it.
void PlayersManager::RespawnAndReviveLocalPlayers() {
    std::vector<ObjectId> ids;
    for (const Entry& entry : battlePlayers_) {
        if (BattlePlayer* player = entry.player.Get(); player != nullptr && player->IsLocal() && player->IsPlay()) {
            ids.push_back(entry.id);
        }
    }
    for (const ObjectId& id : ids) {
        RespawnLocalPlayer(id);
    }
}

void PlayersManager::PresetLocalPlayerBody(int bodyId) {
    if (BattlePlayer* local = LocalBattlePlayer()) {
        PresetLocalPlayerBody(local->Id(), bodyId);
    }
}

// The change goes through the player's evolution provider, not straight to the body. An id without
// a player is ignored.
void PlayersManager::PresetLocalPlayerBody(const ObjectId& id, int bodyId) {
    if (BattlePlayer* player = Find(id)) {
        player->EvolutionProvider()->ChangeType(static_cast<BodyType>(bodyId));
    }
}

void PlayersManager::LocalPlayerAddEvolutionPoints(int value) {
    if (BattlePlayer* local = LocalBattlePlayer(); local != nullptr && extension_ != nullptr) {
        extension_->AddEvolutionPoints(*local, value);
    }
}

void PlayersManager::SayPlayerBecameTerminator(const std::string& playerName) {
    const std::string key = "game_terminator";
    // With no translator set, the key itself is sent: the name Bug gives "Bug game_terminator".
    // The text is translated before sending, so the message carries this client's language.
    const std::string text = playerName + " " + (Translate ? Translate(key) : key);
    PoolObject<BattleMessageData>* message = NetworkManager::ProtocolPool().Get<BattleMessageData>();
    message->Original.SetMessage(text);
    message->Original.SetMessageType(BattleMessageType::Event);
    if (extension_ != nullptr) {
        extension_->SendBattleMessage(message);
    } else {
        message->Return();
    }
}

bool PlayersManager::TryRefreshPlayersStateData(std::vector<PoolObject<PlayerStateData>*>& list) {
    // This pass runs on each call, even when the list is kept, so that the state sent with an
    // unchanged list is still current.
    for (const Entry& entry : battlePlayers_) {
        if (BattlePlayer* player = entry.player.Get(); player != nullptr && player->HasBody() && player->IsLocal()) {
            player->RefreshPlayerStateData();
        }
    }
    // The flag starts as true, so the first call builds the list. It is cleared only after a
    // rebuild, so several changes between two calls cost one rebuild.
    if (!isBattlePlayersHaveChanges_) {
        return true;
    }
    list.clear();
    for (const Entry& entry : battlePlayers_) {
        if (BattlePlayer* player = entry.player.Get(); player != nullptr && player->HasBody() && player->IsLocal()) {
            list.push_back(player->GetPlayerStateData());
        }
    }
    isBattlePlayersHaveChanges_ = false;
    return false;
}

void PlayersManager::RemoveAndUnregisterAllPlayers() {
    std::vector<Entry> players;
    // The swap empties the registry before any player is removed, so a call back into this manager
    // finds no players and cannot disturb the loop.
    players.swap(battlePlayers_);
    for (const Entry& entry : players) {
        if (BattlePlayer* player = entry.player.Get()) {
            player->RemoveFromGame();
        }
    }
    drops_.Clear();
    // The next TryRefreshPlayersStateData must replace the caller's list, which still points to
    // the records of the removed players.
    isBattlePlayersHaveChanges_ = true;
}

void PlayersManager::TracePlayers() {
    if (!engine::Trace::IsOpen()) {
        return;
    }
    const double now = engine::Time::RealtimeSinceStartup();
    // The negative start value lets the first call through. After a write at 10.0 seconds, calls
    // before 11.0 return here.
    if (lastTraceTime_ >= 0.0 && now - lastTraceTime_ < 1.0) {
        return;
    }
    lastTraceTime_ = now;
    nlohmann::json players = nlohmann::json::array();
    // Both remote and local players are written; entries whose object is gone are left out, and an
    // empty registry still gives an event with an empty array.
    for (const Entry& entry : battlePlayers_) {
        if (BattlePlayer* player = entry.player.Get()) {
            const engine::Vector2 position = player->Position();
            players.push_back({{"id", IdJson(entry.id)},
                               {"type", std::string(json_detail::EnumName(player->GetBodyType()))},
                               {"control", static_cast<int>(player->BugControlType())},
                               {"state", static_cast<int>(player->BodyState())},
                               {"body", player->IsBodyActive()},
                               {"position", {position.x, position.y}}});
        }
    }
    engine::Trace::Write("players", {{"players", players}});
}
