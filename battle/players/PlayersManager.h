#pragma once

#include "battle/IPlayersManagerExtension.h"
#include "core/SingleInstance.h"
#include "core/tables/BodyType.h"
#include "engine/Handle.h"
#include "network/DropLog.h"
#include "network/ObjectId.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class BattlePlayer;
class DamageReceivedData;
class IPlayerEnvironmentProvider;
class KillData;
class NetworkUser;
class PlayerRespawnData;
class PlayerStateData;

// The registry of the current battle's players by id: it makes this client's players when the
// room registers its users and a remote player from its first state record, spawns the players
// simulated here, applies the room's respawns and keeps the outgoing state list.
class PlayersManager : public SingleInstance<PlayersManager> {
public:
    // Translates a text key (the languages sit with the front end); by default the key itself.
    static inline std::function<std::string(const std::string&)> Translate;

    static PlayersManager& Activate(IPlayersManagerExtension* extension) {
        auto created = std::make_unique<PlayersManager>();
        created->extension_ = extension;
        return Install(std::move(created), "PlayersManager", " is already active.");
    }
    // Ends the battle's players (the battle manager, when a round ends).
    static void Clear();

    IPlayersManagerExtension* Extension() const { return extension_; }
    // This device's human player, or null outside a battle.
    BattlePlayer* LocalBattlePlayer() const { return localBattlePlayer_.Get(); }
    // Every live player, in registry order.
    std::vector<BattlePlayer*> Players() const;

    // This client's users become players; remote users wait for their first state record.
    void RegisterBattlePlayer(const NetworkUser& user);
    void UnregisterBattlePlayer(const ObjectId& id);
    // Returns the record.
    void SetPlayersStateData(PoolObject<PlayerStateData>* record);
    // Returns the record.
    void RespawnRemotePlayer(PoolObject<PlayerRespawnData>* record);
    bool TryGetBattlePlayer(const ObjectId& id, BattlePlayer*& player) const;
    bool TryGetBattlePlayerEnvironment(const ObjectId& id, IPlayerEnvironmentProvider*& player) const;
    // The body types of the players that have a skin, in registry order.
    std::vector<::BodyType> GetLockedTypes() const;
    void PlayerKilled(PoolObject<KillData>* kill);
    void PlayerReceivedDamage(PoolObject<DamageReceivedData>* damage);
    void RespawnLocalPlayer();
    // A free spawn point, the revival and the respawn broadcast, for a player simulated here.
    void RespawnLocalPlayer(const ObjectId& id);
    void RespawnAndReviveLocalPlayers();
    void PresetLocalPlayerBody(int bodyId);
    void PresetLocalPlayerBody(const ObjectId& id, int bodyId);
    void LocalPlayerAddEvolutionPoints(int value);
    void SayPlayerBecameTerminator(const std::string& playerName);
    // Refreshes the state records of the players simulated here. True when the set is unchanged
    // (the list untouched); false with the new list when the outgoing pack must be rebuilt.
    bool TryRefreshPlayersStateData(std::vector<PoolObject<PlayerStateData>*>& list);
    void RemoveAndUnregisterAllPlayers();

    // Writes the "players" trace event once a second of real time (only with a trace open).
    void TracePlayers();
    // Writes the counts of dropped records that a second has gathered (each frame).
    void FlushDropLog() { drops_.Flush(); }

private:
    struct Entry {
        ObjectId id;
        engine::Handle<BattlePlayer> player;
    };

    BattlePlayer* Find(const ObjectId& id) const;
    BattlePlayer* Instantiate(BattlePlayer* prototype);
    // A received record dropped: one line per kind and sending client, then a count a second.
    void Reject(const ObjectId& player, const char* reason);

    IPlayersManagerExtension* extension_ = nullptr;
    std::vector<Entry> battlePlayers_;
    engine::Handle<BattlePlayer> localBattlePlayer_;
    bool isBattlePlayersHaveChanges_ = true;
    network::DropLog drops_{"PlayersManager:"};
    double lastTraceTime_ = -1.0;
};
