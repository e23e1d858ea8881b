/*
 * Moves a growing flame puff along its line and lays burns on the players it touches without
 * stopping for them. Activate runs through Start into Idle at once, and UpdateState moves the puff
 * until its time ends or an obstacle is hit. It then waits in End, still active, until its
 * particles have died, and only then deactivates.
 */
#include "weapons/objects/FireBullet.h"

#include "battle/PlayerBodyCollider.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/physics/Collider2D.h"
#include "weapons/ArmoryManager.h"
#include "weapons/effects/ParticleSystem.h"

void FireBullet::Activate(PoolObject<ArmoryObjectData>* data) {
    ArmoryObject::Activate(data);
    particleEffect = bulletObject != nullptr ? bulletObject->GetComponentInChildren<ParticleSystem>(true) : nullptr;
    if (particleEffect != nullptr) {
        particleEffect->Clear();
        particleEffect->Play();
    }
    SetTransform(0.0F);
    SwitchState(state::Start);
}

// One progress value drives both size and place, so the puff has its full-flight size exactly at
// the end point.
void FireBullet::SetTransform(float progress) {
    const float scale = Size.Evaluate(progress);
    GetTransform().SetLocalScale({scale, scale, 1.0F});
    PlaceAt(engine::Vector2::Lerp(startPosition, endPosition, progress));
}

void FireBullet::SwitchState(state next) {
    currentState = next;
    FillState();
}

void FireBullet::FillState() {
    switch (currentState) {
    case state::Start:
        // This nested switch means that SwitchState(Start) returns with the state already at Idle.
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

void FireBullet::Predeactivate() {
    // A second call during the fade must not restart the wait for the particles.
    if (isActive && currentState != state::End) {
        SwitchState(state::End);
    }
}

void FireBullet::Deactivate() {
    if (!isActive) {
        return;
    }
    ArmoryObject::Deactivate();
    // For a puff stopped by an obstacle this is the contact point, since OnTriggerEnter2D has
    // overwritten endPosition.
    PlaceAt(endPosition);
}

bool FireBullet::UpdateState() {
    if (!isActive) {
        return false;
    }
    if (currentState == state::Idle) {
        if (!IsLifeTimeEnd()) {
            SetTransform(progressTime.GetProgress());
        } else {
            SetTransform(1.0F);
            Predeactivate();
        }
    } else if (currentState == state::End && animationTime.GetProgress() >= 1.0F) {
        // Particles still alive get another wait of checkBulletEffectTime, so with 0.5 the puff
        // leaves up to half a second after the last one dies.
        if (particleEffect != nullptr && particleEffect->IsAlive()) {
            animationTime.StartAnimation(checkBulletEffectTime);
        } else {
            Deactivate();
        }
    }
    return isActive;
}

// Only isActive is tested, so a puff that is already fading can still lay a burn.
void FireBullet::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!isActive) {
        return;
    }
    PlayerBodyCollider* player = nullptr;
    if (!CheckTarget(other, player)) {
        return;
    }
    if (player == nullptr) {
        // Without this, Deactivate would move the puff on to the end point it never reached.
        endPosition = CurrentPosition();
        Predeactivate();
        return;
    }
    IPlayerEnvironmentProvider* victim = player->Player();
    ArmoryManager* registry = ArmoryManager::Instance();
    // The owner is part of the check, so puffs of different owners can each lay a burn on the same
    // victim.
    if (victim == nullptr || registry == nullptr ||
        registry->CheckAttachedArmoryObject(OwnerId(), victim->Id(), afterEffectArmoryId)) {
        return;
    }
    registry->RegisterArmoryObject(
        MakeBurnRecord(victim->Id(), afterEffectArmoryId, other.GetTransform().Position().XY(), -1), false);
}
