/*
 * Gives a burn its stats, its immediate first tick and its damage step. A tick looks for flame
 * puffs around the burn, chooses the strong or the weak damage and interval, rearms animationTime
 * and then hurts the victim. The base class calls Tick again when that timer is over.
 */
#include "weapons/objects/FireBulletBurn.h"

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "weapons/objects/FireBullet.h"

void FireBulletBurn::ReadStats() {
    repeatTime = GetStat(CharacteristicType::ARMORY_RepeatTime);
    additionalRepeatTime = GetStat(CharacteristicType::ARMORY_AdditionalRepeatTime);
    damage = GetStat(CharacteristicType::ARMORY_Power);
    additionalDamage = GetStat(CharacteristicType::ARMORY_AdditionalPower);
    progressTimeSeconds = GetStat(CharacteristicType::ARMORY_AdditionalTime);
}

// The victim's own flames do not count: a burning flamethrower user that keeps firing would renew
// its own burn at full power.
bool FireBulletBurn::InFlames() {
    const int count = GetSceneObject().GetScene().Physics().OverlapCircleNonAlloc(CurrentPosition(),
                                                                                  fireBulletCheckRadius, effectors);
    for (int i = 0; i < count; ++i) {
        auto* puff = effectors[static_cast<std::size_t>(i)]->GetSceneObject().GetComponent<FireBullet>();
        if (puff != nullptr && puff->IsActive() && puff->OwnerId() != TargetId()) {
            return true;
        }
    }
    return false;
}

void FireBulletBurn::OnStart() {
    animationTime.StartAnimation(repeatTime);
    if (IPlayerEnvironmentProvider* victim = target.Get()) {
        Tick(*victim);
    }
    // The first tick can kill and so move the state to End; an unconditional switch to Idle would
    // undo that.
    if (currentState == state::Start) {
        SwitchState(state::Idle);
    }
}

void FireBulletBurn::Tick(IPlayerEnvironmentProvider& victim) {
    float tick = additionalDamage;
    float interval = additionalRepeatTime;
    if (InFlames()) {
        tick = damage;
        interval = repeatTime;
        // The full burning time starts anew, so it runs out counted from the last tick that found
        // a puff.
        progressTime.StartAnimation(progressTimeSeconds);
    }
    // Rearmed before the damage: after a kill the End state needs this timer for its own polling.
    animationTime.StartAnimation(interval);
    if (Damage(victim, armoryObjectData, tick)) {
        ThrowEndReason(ArmoryObjectStateType::Predeactivate);
    }
}
