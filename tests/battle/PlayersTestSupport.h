#pragma once

#include "battle/IMountedArmory.h"
#include "battle/IPlayerArmoryProvider.h"
#include "battle/IPlayerControls.h"
#include "battle/IPlayersManagerExtension.h"
#include "battle/players/BattlePlayer.h"
#include "core/tables/ArmoryData.h"
#include "core/tools/PoolManager.h"
#include "engine/Component.h"
#include "engine/Template.h"
#include "network/ObjectId.h"
#include "network/records/BattleMessageData.h"
#include "network/records/DamageReceivedData.h"
#include "network/records/KillData.h"
#include "network/records/PlayerRespawnData.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// An armory template's component: it records what its player does with it.
class FakeArmory final : public engine::Component, public IMountedArmory {
public:
    int id = 0;
    // Stays -1 until Activate assigns a cell.
    int cell = -1;
    int activations = 0;
    int deactivations = 0;
    // The fire calls in the order they arrive, so a test can check their sequence as well as their
    // number.
    std::vector<std::string> calls;

    int ArmoryId() const override { return id; }
    void Activate(IPlayerArmoryProvider&, const ArmoryData&, int cellId) override {
        cell = cellId;
        ++activations;
    }
    void Deactivate() override { ++deactivations; }
    void OnWeaponFireOn() override { calls.emplace_back("on"); }
    void OnWeaponFireOff() override { calls.emplace_back("off"); }
    void AutomaticShoot() override { calls.emplace_back("auto"); }
    void SemiShoot() override { calls.emplace_back("semi"); }
    float GetArmoryAttackRange() const override { return 5.0F; }
    engine::Vector2 GetBulletStartPosition(bool) override { return {0.0F, 0.5F}; }
    std::string GetIconName() const override { return {}; }
    std::int32_t GetCellId() const override { return cell; }
    bool IsIndicatorActive() const override { return false; }
    bool PassObstacles() const override { return false; }
    std::int32_t GetOrderNumber() const override { return 0; }
    float GetArmoryActivityProgress() const override { return 1.0F; }
    ArmoryFireType GetFireType() const override { return ArmoryFireType{}; }
    void SetArmoryActivityProgress(float) override {}
    void SwitchArmoryBusyState() override {}
};

// The controls manager as the local player sees it, with one scheme that can be switched.
class FakeControls final : public IPlayerControls {
public:
    PlayerControlsType type = PlayerControlsType::VirtualJoystick;
    BattleControls scheme;
    BattleControls other;
    bool useOther = false;
    // Keyed by the owner's address, which is compared but not dereferenced. One owner may hold
    // several entries.
    std::vector<std::pair<const void*, Listener>> listeners;
    int subscribeCalls = 0;

    // Calls the listener at once as well as storing it, so a subscriber picks up the current
    // scheme without waiting for a switch.
    void Subscribe(const void* owner, Listener listener) override {
        ++subscribeCalls;
        listeners.emplace_back(owner, listener);
        listener();
    }
    // Removes all entries of the owner and does nothing if there are none; subscribeCalls keeps
    // its count.
    void Unsubscribe(const void* owner) override {
        std::erase_if(listeners, [owner](const auto& entry) { return entry.first == owner; });
    }
    PlayerControlsType ControlsType() const override { return type; }
    BattleControls& CurrentControls() override { return useOther ? other : scheme; }
    // Not the skins' built-in 2, so that a look-ahead left at the template's value shows.
    float CameraTideDistance() const override { return 3.5F; }

    // A scheme switch: the other scheme becomes current and the subscribers hear of it.
    void Switch() {
        // Flipped before the listeners run, so CurrentControls already returns the new scheme
        // inside them.
        useOther = !useOther;
        // A listener may subscribe or unsubscribe while it runs, which would invalidate iterators
        // into listeners. Looping over a copy avoids that, but an owner removed during the round
        // is still called once.
        const auto copy = listeners;
        for (const auto& entry : copy) {
            entry.second();
        }
    }
};

// The battle manager as the players manager sees it: records what it is handed.
class FakeExtension final : public IPlayersManagerExtension {
public:
    std::vector<std::pair<ObjectId, ObjectId>> kills; // killer, victim
    std::vector<std::pair<ObjectId, int>> damages;    // damager, reward
    std::vector<std::pair<ObjectId, engine::Vector2>> respawns;
    std::vector<std::pair<std::string, BattleMessageType>> messages;
    std::vector<ObjectId> evolutionRegistered;
    std::vector<ObjectId> evolutionUnregistered;
    // Addresses only: the list doesn't own the bots, and an entry dangles once its bot is
    // destroyed.
    std::vector<AiPlayer*> bots;

    // The values are read before Return, since the pool may hand the record out again afterwards.
    // The other handlers that take a PoolObject keep the same order.
    void PlayerKilled(PoolObject<KillData>* kill) override {
        kills.emplace_back(kill->Original.KillerId(), kill->Original.VictimId());
        kill->Return();
    }
    void PlayerReceivedDamage(PoolObject<DamageReceivedData>* damage) override {
        damages.emplace_back(damage->Original.DamagerId(), damage->Original.RewardCount());
        damage->Return();
    }
    // Stores the id, not the player, so the entry stays readable after the player is gone.
    void RegisterEvolutionObject(BattlePlayer& player) override { evolutionRegistered.push_back(player.Id()); }
    void UnregisterEvolutionObject(BattlePlayer& player) override { evolutionUnregistered.push_back(player.Id()); }
    void AddEvolutionPoints(BattlePlayer&, int) override {}
    void RegisterAiPlayer(AiPlayer& bot) override { bots.push_back(&bot); }
    void RespawnPlayer(PoolObject<PlayerRespawnData>* respawn) override {
        respawns.emplace_back(respawn->Original.Id(), respawn->Original.TransformData().Position());
        respawn->Return();
    }
    void SendBattleMessage(PoolObject<BattleMessageData>* message) override {
        messages.emplace_back(message->Original.Message(), message->Original.MessageType());
        message->Return();
    }
    using IPlayersManagerExtension::InstantiateBattlePlayer;
    // Creates the player without a parent and at z = 0. The using declaration above keeps the base
    // class's other overloads visible, which this override would otherwise hide.
    engine::SceneObject* InstantiateBattlePlayer(const engine::Template& player, engine::Vector2 position,
                                                 engine::Quaternion rotation) override {
        return player.Instantiate(nullptr, {position.x, position.y, 0.0F}, rotation);
    }
};
