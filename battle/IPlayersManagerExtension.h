#pragma once

#include "engine/Math.h"
#include "engine/SceneObject.h"

class AiPlayer;
class BattleMessageData;
class BattlePlayer;
class DamageReceivedData;
class KillData;
class PlayerRespawnData;
template <class T>
class PoolObject;

namespace engine {
class Template;
}

// What the players manager needs of the battle manager, in slot order.
class IPlayersManagerExtension {
public:
    virtual ~IPlayersManagerExtension() = default;

    virtual void PlayerKilled(PoolObject<KillData>* kill) = 0;
    virtual void PlayerReceivedDamage(PoolObject<DamageReceivedData>* damage) = 0;
    virtual void RegisterEvolutionObject(BattlePlayer& player) = 0;
    virtual void UnregisterEvolutionObject(BattlePlayer& player) = 0;
    virtual void AddEvolutionPoints(BattlePlayer& player, int value) = 0;
    virtual void RegisterAiPlayer(AiPlayer& bot) = 0;
    // Broadcasts the respawn; the record goes back to its pool.
    virtual void RespawnPlayer(PoolObject<PlayerRespawnData>* respawn) = 0;
    // Broadcasts the message; the record goes back to its pool.
    virtual void SendBattleMessage(PoolObject<BattleMessageData>* message) = 0;
    // Instantiates a player template at the position (depth 0) with the rotation.
    virtual engine::SceneObject* InstantiateBattlePlayer(const engine::Template& player, engine::Vector2 position,
                                                         engine::Quaternion rotation) = 0;

    // The new player's component of type T (LocalPlayer, RemotePlayer or AiPlayer).
    template <class T>
    T* InstantiateBattlePlayer(const engine::Template& player, engine::Vector2 position, engine::Quaternion rotation) {
        engine::SceneObject* object = InstantiateBattlePlayer(player, position, rotation);
        return object != nullptr ? object->GetComponent<T>() : nullptr;
    }
};
