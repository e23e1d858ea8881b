/*
 * Keeps a burn on its victim, hurting it at intervals and following it until time runs out or the
 * victim is lost. Activate finds the victim and enters Start, which passes straight on to Idle,
 * where UpdateState deals the damage. End stops the particles and waits for them to die before the
 * object is deactivated. One timeline, animationTime, serves both the damage interval and the wait
 * in End, so each state restarts it on entry.
 */
#include "weapons/objects/AcidBulletBurn.h"

#include "battle/IPlayerEnvironmentProvider.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "weapons/ArmoryManager.h"
#include "weapons/effects/ParticleSystem.h"

void AcidBulletBurn::Activate(PoolObject<ArmoryObjectData>* data) {
    ArmoryObject::Activate(data);
    particleEffect = bulletObject != nullptr ? bulletObject->GetComponentInChildren<ParticleSystem>(true) : nullptr;
    if (particleEffect != nullptr) {
        // Play keeps particles that are still alive, so those left from an earlier use are removed
        // first.
        particleEffect->Clear();
        particleEffect->Play();
    }
    repeatTime = GetStat(CharacteristicType::ARMORY_RepeatTime);
    additionalPower = GetStat(CharacteristicType::ARMORY_AdditionalPower);
    progressTimeSeconds = GetStat(CharacteristicType::ARMORY_AdditionalTime);
    ArmoryManager* registry = ArmoryManager::Instance();
    IPlayerEnvironmentProvider* victim =
        registry != nullptr && registry->FindPlayer ? registry->FindPlayer(TargetId()) : nullptr;
    // The handle is built from the player's HandleTarget side; an unknown player gives null here
    // and an empty handle.
    auto* owner = dynamic_cast<engine::HandleTarget*>(victim);
    target = owner != nullptr ? engine::Handle<IPlayerEnvironmentProvider>(victim, *owner)
                              : engine::Handle<IPlayerEnvironmentProvider>();
    if (!target.IsValid()) {
        // With nobody to burn, the object goes directly to End and fades out. This works because
        // the base Activate has already made it active with the state None.
        ForcedPredeactivate();
        return;
    }
    // Replaces the fly time the base started on the same timeline with the duration of the burn.
    progressTime.StartAnimation(progressTimeSeconds);
    // Moved before the start effect, which appears at the object's current position.
    PlaceAt(target->Position());
    ShowStartEffect();
    SwitchState(state::Start);
}

void AcidBulletBurn::SwitchState(state next) {
    currentState = next;
    FillState();
}

void AcidBulletBurn::FillState() {
    switch (currentState) {
    case state::Start:
        // The first damage comes one full repeatTime after activation, not at once.
        animationTime.StartAnimation(repeatTime);
        SwitchState(state::Idle);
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

void AcidBulletBurn::Predeactivate() {
    // Without the check for End, a second request would restart the wait and prolong the fade.
    if (isActive && currentState != state::End) {
        SwitchState(state::End);
    }
}

bool AcidBulletBurn::UpdateState() {
    if (!isActive) {
        return false;
    }
    if (currentState == state::Idle) {
        IPlayerEnvironmentProvider* victim = target.Get();
        // The end of life is tested before the interval, so damage that falls due in the same
        // update as the end is not dealt.
        if (IsLifeTimeEnd() || victim == nullptr) {
            ThrowEndReason(ArmoryObjectStateType::Predeactivate);
        } else if (victim->CurrentHealth() <= 0.0F) {
            // A victim already dead ends the burn at once, without the fade the other endings go
            // through.
            ThrowEndReason(ArmoryObjectStateType::Deactivate);
        } else {
            if (animationTime.GetProgress() >= 1.0F) {
                if (Damage(*victim, armoryObjectData, additionalPower)) {
                    ThrowEndReason(ArmoryObjectStateType::Predeactivate);
                } else {
                    // Restarted from this update rather than from the exact due time, so late
                    // frames push the following hits back.
                    animationTime.StartAnimation(repeatTime);
                }
            }
            // Asked again instead of reusing the pointer, because the victim may have gone while
            // the damage was applied.
            if (target.IsValid()) {
                PlaceAt(target->Position());
                GetTransform().SetRotation(target->Rotation());
            }
        }
    } else if (currentState == state::End && animationTime.GetProgress() >= 1.0F) {
        if (particleEffect != nullptr && particleEffect->IsAlive()) {
            // Polls every checkBulletEffectTime seconds while particles remain, so the object is
            // not put away with its smoke still showing.
            animationTime.StartAnimation(checkBulletEffectTime);
        } else {
            ThrowEndReason(ArmoryObjectStateType::Deactivate);
        }
    }
    return isActive;
}
