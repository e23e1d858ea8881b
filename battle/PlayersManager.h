#pragma once

#include "battle/IPlayersManagerExtension.h"
#include "core/SingleInstance.h"
#include "core/tables/BodyType.h"
#include "engine/Math.h"
#include "network/BugControlType.h"
#include "network/ObjectId.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DamageReceivedData;
class IPlayerEnvironmentProvider;
class KillData;
class NetworkUser;
class PlayerRespawnData;
class PlayerStateData;

// Stand-in of the players manager until the bugs are built: a registry of the battle's players
// by id, with no bug objects. Players simulated here get a state record once they have a body,
// so the other clients learn of them; remote players come from their first state record.
class PlayersManager : public SingleInstance<PlayersManager> {
public:
    // What the battle manager reads of a battle player.
    class Player {
    public:
        const ObjectId& Id() const { return id; }
        ::BugControlType BugControlType() const { return controlType; }
        ::BodyType BodyType() const { return bodyType; }
        bool HasBody() const { return hasBody; }
        const std::string& PlayerName() const { return name; }
        bool IsMe() const { return controlType == ::BugControlType::LocalPlayer; }
        bool IsLocal() const { return controlType != ::BugControlType::RemotePlayer; }
        engine::Vector2 Position() const { return position; }
        // The body state of the player's last state record (a BattlePlayerBodyState value).
        std::int32_t BodyState() const { return bodyState; }
        // How often a state record turned this player Dead: the deaths a remote copy shows.
        int Deaths() const { return deaths; }

    private:
        friend class PlayersManager;
        ObjectId id;
        ::BugControlType controlType = ::BugControlType::RemotePlayer;
        ::BodyType bodyType = ::BodyType::Training;
        bool hasBody = false;
        std::int32_t bodyState = 0;
        int deaths = 0;
        std::string name;
        engine::Vector2 position;
        PoolObject<PlayerStateData>* state = nullptr;
    };

    static PlayersManager& Activate(IPlayersManagerExtension* extension) {
        auto created = std::make_unique<PlayersManager>();
        created->extension_ = extension;
        return Install(std::move(created), "PlayersManager", " is already active.");
    }
    // Ends the battle's players (the battle manager, when a round ends).
    static void Clear();

    IPlayersManagerExtension* Extension() const { return extension_; }
    Player* LocalBattlePlayer() const;
    // Every player, in registration order.
    const std::vector<std::unique_ptr<Player>>& Players() const { return players_; }

    // This client's users become players; remote users wait for their first state record.
    void RegisterBattlePlayer(const NetworkUser& user);
    void UnregisterBattlePlayer(const ObjectId& id);
    // Returns the record.
    void SetPlayersStateData(PoolObject<PlayerStateData>* record);
    // Returns the record.
    void RespawnRemotePlayer(PoolObject<PlayerRespawnData>* record);
    bool TryGetBattlePlayer(const ObjectId& id, Player*& player) const;
    // The player as the shots and zones see it; the stand-in's players have no bug yet.
    bool TryGetBattlePlayerEnvironment(const ObjectId&, IPlayerEnvironmentProvider*& player) const {
        player = nullptr;
        return false;
    }
    // The body types of the players that have one, in registration order.
    std::vector<::BodyType> GetLockedTypes() const;
    void PlayerKilled(PoolObject<KillData>* kill);
    void PlayerReceivedDamage(PoolObject<DamageReceivedData>* damage);
    // The local player takes the body and spawns.
    void PresetLocalPlayerBody(int bodyId);
    void PresetLocalPlayerBody(const ObjectId& id, int bodyId);
    // The body change of a player simulated here (the evolution's forced type).
    void ChangeType(const ObjectId& id, ::BodyType type);
    void RespawnLocalPlayer();
    // A spawn point from the battle manager; the respawn goes to the room.
    void RespawnLocalPlayer(const ObjectId& id);
    // False with the state records of this client's players when that set changed since the last
    // call; true (list untouched) otherwise.
    bool TryRefreshPlayersStateData(std::vector<PoolObject<PlayerStateData>*>& list);

private:
    Player* Find(const ObjectId& id) const;
    void Remove(std::size_t index);
    void RemoveAndUnregisterAllPlayers();

    IPlayersManagerExtension* extension_ = nullptr;
    std::vector<std::unique_ptr<Player>> players_;
    bool isBattlePlayersHaveChanges_ = true;
};
