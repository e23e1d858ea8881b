/*
 * Stands in for a player by storing the modifier and force calls it receives and answering most
 * queries with fixed values. A test attaches it to a scene object, lets the arena act on it and
 * then reads the public fields; id and invisible can also be set beforehand to steer the arena.
 */
#pragma once

#include "battle/IPlayerEnvironmentProvider.h"
#include "engine/Component.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

#include <map>
#include <string>
#include <vector>

// A player that records what the arena asks of it.
class FakePlayer : public engine::Component, public IPlayerEnvironmentProvider {
public:
    std::map<std::string, engine::Vector2> forces;
    // Counts every SetForce call, while forces keeps the latest value for each name: two calls
    // with one name give a count of 2 and a single entry.
    int setForceCalls = 0;
    std::vector<StatsModifier> added;
    std::vector<StatsModifierType> removed;
    ObjectId id{1, 1};
    bool invisible = false;

    // Returned by reference so that a test can raise the event its listeners joined; no method
    // here raises it.
    KestuEvent<>& PlayerShoot() override { return shoot_; }
    KestuEvent<>& PlayerMove() override { return move_; }
    KestuEvent<>& PlayerReceivedDamage() override { return damage_; }
    const ObjectId& Id() const override { return id; }
    bool IsInvisible() const override { return invisible; }
    void SetInvisible(bool value) override { invisible = value; }
    bool IsMe() const override { return false; }
    ::BugControlType BugControlType() const override { return ::BugControlType::AI; }
    float CurrentHealth() const override { return 100.0F; }
    float MovementSpeed() const override { return 3.0F; }
    void UnbindControls() override {}
    void BindControls() override {}
    // Damage is refused and changes nothing, so CurrentHealth stays at 100.
    bool ApplyDamage(ShotRecord*, float, bool) override { return false; }
    void AddModifier(const StatsModifier& modifier) override { added.push_back(modifier); }
    // Only logs the type; the matching entry in added stays, so the two lists are separate
    // histories, not the active modifiers.
    void RemoveModifier(StatsModifierType type) override { removed.push_back(type); }
    void SetForce(const std::string& name, engine::Vector2 force) override {
        ++setForceCalls;
        forces[name] = force;
    }
    void SetPlayerOpacity(std::span<const std::pair<BodyPartType, float>>) override {}
    void SetPlayerColor(std::span<const std::pair<BodyPartType, engine::Color>>) override {}
    // Follows the scene object's transform, so a test moves the player by moving that object;
    // Rotation ignores the transform.
    engine::Vector2 Position() const override { return GetTransform().Position().XY(); }
    engine::Quaternion Rotation() const override { return engine::Quaternion::Identity(); }
    std::string PlayerName() const override { return GetSceneObject().Name(); }
    ::BodyType BodyType() const override { return ::BodyType::Training; }
    IPlayerEvolutionProvider* EvolutionProvider() override { return nullptr; }
    IArmoryProvider* AvailableArmory() override { return nullptr; }
    std::vector<IArmoryProvider*> AvailableAbilities() override { return {}; }

private:
    KestuEvent<> shoot_;
    KestuEvent<> move_;
    KestuEvent<> damage_;
};
