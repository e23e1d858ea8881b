/*
 * Runs objects that play particles and leave only after those have died away, and the burns built
 * on top of that. Each update either performs the idle step or, in End, polls the particle system.
 * A burn looks up its victim before it enters Start, whose default handler moves straight on to
 * Idle. The two phases share animationTime: it is a burn's tick timer in Idle and the polling
 * timer in End.
 */
#include "weapons/objects/FadingObject.h"

#include "battle/IPlayerEnvironmentProvider.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "weapons/ArmoryManager.h"
#include "weapons/effects/ParticleSystem.h"

void FadingObject::StartParticles() {
    particleEffect = bulletObject != nullptr ? bulletObject->GetComponentInChildren<ParticleSystem>(true) : nullptr;
    if (particleEffect != nullptr) {
        particleEffect->Clear();
        particleEffect->Play();
    }
}

void FadingObject::SwitchState(state next) {
    currentState = next;
    FillState();
}

void FadingObject::FillState() {
    switch (currentState) {
    case state::Start:
        OnStart();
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

void FadingObject::Predeactivate() {
    // A repeated call during End would restart the polling timer and prolong the fade, so it is
    // ignored.
    if (isActive && currentState != state::End) {
        SwitchState(state::End);
    }
}

bool FadingObject::UpdateState() {
    if (!isActive) {
        return false;
    }
    if (currentState == state::Idle) {
        StepIdle();
    } else if (currentState == state::End && animationTime.GetProgress() >= 1.0F) {
        // Particles already emitted outlive Stop, so another interval is waited while some are
        // alive; without a particle system the object ends after one interval.
        if (particleEffect != nullptr && particleEffect->IsAlive()) {
            animationTime.StartAnimation(checkBulletEffectTime);
        } else {
            OnFadedOut();
        }
    }
    return isActive;
}

void BurnObject::Activate(PoolObject<ArmoryObjectData>* data) {
    ArmoryObject::Activate(data);
    StartParticles();
    ReadStats();
    ArmoryManager* registry = ArmoryManager::Instance();
    IPlayerEnvironmentProvider* victim =
        registry != nullptr && registry->FindPlayer ? registry->FindPlayer(TargetId()) : nullptr;
    // The handle needs the victim's HandleTarget side. A missing registry, lookup or player leaves
    // a null pointer here, which the cast passes on, so they all end as an empty handle.
    auto* owner = dynamic_cast<engine::HandleTarget*>(victim);
    target = owner != nullptr ? engine::Handle<IPlayerEnvironmentProvider>(victim, *owner)
                              : engine::Handle<IPlayerEnvironmentProvider>();
    if (!target.IsValid()) {
        ForcedPredeactivate();
        return;
    }
    // Started before the Start state, because the first tick may already renew it.
    progressTime.StartAnimation(progressTimeSeconds);
    PlaceAt(target->Position());
    OnTargetFound();
    SwitchState(state::Start);
}

void BurnObject::StepIdle() {
    IPlayerEnvironmentProvider* victim = target.Get();
    if (IsLifeTimeEnd() || victim == nullptr) {
        ThrowEndReason(ArmoryObjectStateType::Predeactivate);
        return;
    }
    if (victim->CurrentHealth() <= 0.0F) {
        ThrowEndReason(ArmoryObjectStateType::Deactivate);
        return;
    }
    if (animationTime.GetProgress() >= 1.0F) {
        Tick(*victim);
    }
    // The tick may have removed the victim, so the handle is checked again.
    if (target.IsValid()) {
        PlaceAt(target->Position());
        GetTransform().SetRotation(target->Rotation());
    }
}

void BurnObject::OnFadedOut() { ThrowEndReason(ArmoryObjectStateType::Deactivate); }
