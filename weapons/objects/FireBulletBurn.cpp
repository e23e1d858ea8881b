/*
 * Keeps a burn on one player, follows that player and deals damage in ticks. Activate copies the
 * stats and finds the victim, Start deals the first tick, and Idle repeats ticks until the time
 * runs out or the victim dies or disappears. animationTime serves two purposes: the gap between
 * ticks in Idle, and the wait between particle checks in End. progressTime is the burn's remaining
 * life, restarted by each tick taken in flames.
 */
#include "weapons/objects/FireBulletBurn.h"

#include "battle/IPlayerEnvironmentProvider.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "weapons/ArmoryManager.h"
#include "weapons/effects/ParticleSystem.h"
#include "weapons/objects/FireBullet.h"

namespace {

// The handle needs the player's HandleTarget side, reached by a cast across the object. A null
// player, or one without that side, gives an empty handle, which Activate treats as no victim.
engine::Handle<IPlayerEnvironmentProvider> WeakPlayer(IPlayerEnvironmentProvider* player) {
    auto* owner = dynamic_cast<engine::HandleTarget*>(player);
    return owner != nullptr ? engine::Handle<IPlayerEnvironmentProvider>(player, *owner)
                            : engine::Handle<IPlayerEnvironmentProvider>();
}

} // namespace

void FireBulletBurn::Activate(PoolObject<ArmoryObjectData>* data) {
    ArmoryObject::Activate(data);
    particleEffect = bulletObject != nullptr ? bulletObject->GetComponentInChildren<ParticleSystem>(true) : nullptr;
    if (particleEffect != nullptr) {
        particleEffect->Clear();
        particleEffect->Play();
    }
    repeatTime = GetStat(CharacteristicType::ARMORY_RepeatTime);
    additionalRepeatTime = GetStat(CharacteristicType::ARMORY_AdditionalRepeatTime);
    damage = GetStat(CharacteristicType::ARMORY_Power);
    additionalDamage = GetStat(CharacteristicType::ARMORY_AdditionalPower);
    progressTimeSeconds = GetStat(CharacteristicType::ARMORY_AdditionalTime);
    ArmoryManager* registry = ArmoryManager::Instance();
    target = WeakPlayer(registry != nullptr && registry->FindPlayer ? registry->FindPlayer(TargetId()) : nullptr);
    // Without a victim the burn ends here, before any timer or tick is started.
    if (!target.IsValid()) {
        ForcedPredeactivate();
        return;
    }
    // Has to run before the switch to Start, whose first tick may already renew this time.
    progressTime.StartAnimation(progressTimeSeconds);
    PlaceAt(target->Position());
    SwitchState(state::Start);
}

// Searches around the burn's own position, which UpdateState keeps on the victim. The puff's owner
// is not compared, and a fading puff counts while it is active.
bool FireBulletBurn::InFlames() {
    const int count = GetSceneObject().GetScene().Physics().OverlapCircleNonAlloc(CurrentPosition(),
                                                                                  fireBulletCheckRadius, effectors);
    for (int i = 0; i < count; ++i) {
        auto* puff = effectors[static_cast<std::size_t>(i)]->GetSceneObject().GetComponent<FireBullet>();
        if (puff != nullptr && puff->IsActive()) {
            return true;
        }
    }
    return false;
}

// The flames decide both the damage and the wait for the next tick. With power 10 every 0.5 and
// additional power 3 every 1, a tick in flames deals 10 and the next follows after 0.5; outside
// them it deals 3 and the next follows after 1.
void FireBulletBurn::ApplyDamage() {
    float tick = additionalDamage;
    float interval = additionalRepeatTime;
    if (InFlames()) {
        tick = damage;
        interval = repeatTime;
        progressTime.StartAnimation(progressTimeSeconds);
    }
    // Started before the damage, because a killing tick may lead to End, which sets this same
    // timer for the particle check.
    animationTime.StartAnimation(interval);
    IPlayerEnvironmentProvider* victim = target.Get();
    if (victim != nullptr && Damage(*victim, armoryObjectData, tick)) {
        ThrowEndReason(ArmoryObjectStateType::Predeactivate);
    }
}

void FireBulletBurn::SwitchState(state next) {
    currentState = next;
    FillState();
}

void FireBulletBurn::FillState() {
    switch (currentState) {
    case state::Start:
        animationTime.StartAnimation(repeatTime);
        ApplyDamage();
        // The first tick may have killed and moved the state on; switching to Idle regardless
        // would bring the burn back.
        if (currentState == state::Start) {
            SwitchState(state::Idle);
        }
        break;
    case state::End:
        if (particleEffect != nullptr) {
            particleEffect->Stop();
        }
        animationTime.StartAnimation(checkBulletEffectTime);
        break;
    default:
        break;
    }
}

void FireBulletBurn::Predeactivate() {
    if (isActive && currentState != state::End) {
        SwitchState(state::End);
    }
}

bool FireBulletBurn::UpdateState() {
    if (!isActive) {
        return false;
    }
    if (currentState == state::Idle) {
        IPlayerEnvironmentProvider* victim = target.Get();
        // Tested before the tick, so a tick falling due in the same update as the end of the
        // burn's time is not dealt.
        if (IsLifeTimeEnd() || victim == nullptr) {
            ThrowEndReason(ArmoryObjectStateType::Predeactivate);
        } else if (victim->CurrentHealth() <= 0.0F) {
            // A dead victim asks for Deactivate directly, without the particle fade that
            // Predeactivate is for.
            ThrowEndReason(ArmoryObjectStateType::Deactivate);
        } else {
            if (animationTime.GetProgress() >= 1.0F) {
                ApplyDamage();
            }
            // The handle is asked again because the tick just dealt may have cost the victim its
            // object.
            if (target.IsValid()) {
                PlaceAt(target->Position());
                GetTransform().SetRotation(target->Rotation());
            }
        }
    } else if (currentState == state::End && animationTime.GetProgress() >= 1.0F) {
        if (particleEffect != nullptr && particleEffect->IsAlive()) {
            animationTime.StartAnimation(checkBulletEffectTime);
        } else {
            ThrowEndReason(ArmoryObjectStateType::Deactivate);
        }
    }
    return isActive;
}
