#pragma once

#include "battle/IArmoryProvider.h"
#include "engine/Math.h"

class ArmoryData;
class IPlayerArmoryProvider;

// What a battle player does with the weapon or ability mounted in one of its cells. The armory
// kinds sit in a higher folder; their templates carry a component that implements this.
class IMountedArmory : public IArmoryProvider {
public:
    // The armory id of the table row the template stands for.
    virtual int ArmoryId() const = 0;
    virtual void Activate(IPlayerArmoryProvider& player, const ArmoryData& row, int cellId) = 0;
    virtual void Deactivate() = 0;
    virtual void OnWeaponFireOn() = 0;
    virtual void OnWeaponFireOff() = 0;
    // Fires when automatic and the fire control is held.
    virtual void AutomaticShoot() = 0;
    // Fires when semi-automatic (on release).
    virtual void SemiShoot() = 0;
    // The row's attack range, in world units.
    virtual float GetArmoryAttackRange() const = 0;
    // The muzzle: local to the armory when `local`, else in the world.
    virtual engine::Vector2 GetBulletStartPosition(bool local) = 0;
};
