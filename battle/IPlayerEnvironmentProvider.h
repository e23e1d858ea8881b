#pragma once

#include "core/tables/BodyType.h"
#include "core/tables/StatsModifier.h"
#include "core/tables/StatsModifierType.h"
#include "core/tools/KestuEvent.h"
#include "engine/Math.h"
#include "network/BugControlType.h"
#include "network/ObjectId.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

class ArmoryObjectData;
class IArmoryProvider;
class IPlayerEvolutionProvider;
template <class T>
class PoolObject;
// Flags of a bug's tinted parts; the bug view defines the values.
enum class BodyPartType : std::uint32_t;

// What the arena, the shots and the bots see of a battle player, in slot order.
class IPlayerEnvironmentProvider {
public:
    using ShotRecord = PoolObject<ArmoryObjectData>;

    virtual ~IPlayerEnvironmentProvider() = default;

    // Raised by a shot, before the shot is registered.
    virtual KestuEvent<>& PlayerShoot() = 0;
    // Raised for every non-zero move axis.
    virtual KestuEvent<>& PlayerMove() = 0;
    // Raised whenever the shown health changes while below the maximum.
    virtual KestuEvent<>& PlayerReceivedDamage() = 0;

    virtual const ObjectId& Id() const = 0;
    virtual bool IsInvisible() const = 0;
    virtual void SetInvisible(bool invisible) = 0;
    virtual bool IsMe() const = 0;
    virtual ::BugControlType BugControlType() const = 0;
    virtual float CurrentHealth() const = 0;
    virtual float MovementSpeed() const = 0;

    virtual void UnbindControls() = 0;
    virtual void BindControls() = 0;

    // The shot record (or null), the damage and whether to skip the death effect; true when killed.
    virtual bool ApplyDamage(ShotRecord* shot, float damage, bool ignoreDeathSpecialEffect) = 0;

    virtual void AddModifier(const StatsModifier& modifier) = 0;
    virtual void RemoveModifier(StatsModifierType type) = 0;

    // Sets or replaces the named movement force; the velocity is the sum of the forces.
    virtual void SetForce(const std::string& effectorName, engine::Vector2 force) = 0;

    virtual void SetPlayerOpacity(std::span<const std::pair<BodyPartType, float>> opacities) = 0;
    virtual void SetPlayerColor(std::span<const std::pair<BodyPartType, engine::Color>> colors) = 0;

    virtual engine::Vector2 Position() const = 0;
    virtual engine::Quaternion Rotation() const = 0;
    virtual std::string PlayerName() const = 0;
    virtual ::BodyType BodyType() const = 0;
    virtual IPlayerEvolutionProvider* EvolutionProvider() = 0;

    // The armory of cell 0, or null without one.
    virtual IArmoryProvider* AvailableArmory() = 0;
    // A new list of the armories of cells 1 and up, in cell order.
    virtual std::vector<IArmoryProvider*> AvailableAbilities() = 0;
};
