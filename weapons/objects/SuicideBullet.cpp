/*
 * Counts down on the owner for the MagicTime stat, then blasts at the owner's position.
 * UpdateState drives the states: Start gives way to Idle, Idle follows the owner and pulses the
 * indicator, and at full progress Predeactivate switches to End, where the blast happens. A later
 * update finds End and deactivates the object.
 */
#include "weapons/objects/SuicideBullet.h"

#include "battle/IPlayerEnvironmentProvider.h"
#include "core/tools/KestuPoolManager.h"
#include "core/tools/KestuPoolObject.h"
#include "core/tools/PoolManager.h"
#include "engine/Transform.h"
#include "engine/world/SpriteRenderer.h"

void SuicideBullet::Activate(PoolObject<ArmoryObjectData>* data) {
    AbilityObject::Activate(data);
    exploded = false;
    progressTime.StartAnimation(GetStat(CharacteristicType::ARMORY_MagicTime));
    FollowOwner(false);
    if (engine::SpriteRenderer* indicator = IndicatorImage.Get()) {
        engine::Color c = indicator->GetColor();
        c.a = MinOpacity;
        indicator->SetColor(c);
    }
    SwitchState(state::Start);
    ShowStartEffect();
}

bool SuicideBullet::UpdateState() {
    if (!IsActive()) {
        return false;
    }
    const float t = progressTime.GetProgress();
    SetProgress(1.0F - t);
    switch (CurrentState()) {
    case state::Start:
        SwitchState(state::Idle);
        break;
    case state::Idle: {
        IPlayerEnvironmentProvider* owner = Owner();
        if (owner == nullptr || owner->CurrentHealth() <= 0.0F) {
            // The owner is gone or dead: no blast; the armory is released all the same.
            Deactivate();
            return false;
        }
        if (engine::SpriteRenderer* indicator = IndicatorImage.Get()) {
            engine::Color c = indicator->GetColor();
            // Blends between the two opacities by the curve: with 0 and 0.5, a curve value of 0.5
            // gives an alpha of 0.25.
            c.a = MinOpacity + (MaxOpacity - MinOpacity) * Curve.Evaluate(t);
            indicator->SetColor(c);
        }
        FollowOwner(false);
        if (t >= 1.0F) {
            Predeactivate();
        }
        break;
    }
    case state::End:
        Deactivate();
        break;
    default:
        break;
    }
    return IsActive();
}

void SuicideBullet::Predeactivate() {
    AbilityObject::Predeactivate();
    SwitchState(state::End);
}

void SuicideBullet::SwitchState(state next) {
    // The blast hangs on entering End, so a second switch to End or one on an inactive object does
    // not explode. The test must come before the base call, while CurrentState still gives the old
    // state.
    if (next == state::End && CurrentState() != state::End && IsActive()) {
        Explode();
    }
    AbilityObject::SwitchState(next);
}

void SuicideBullet::Explode() {
    exploded = true;
    IPlayerEnvironmentProvider* owner = Owner();
    // Without an owner the move and the owner's damage are skipped, but the detonation, the
    // release and the end effect still run.
    if (owner != nullptr) {
        endPosition = owner->Position();
        PlaceAt(endPosition);
    }
    Detonate(GetStat(CharacteristicType::ARMORY_Range), nullptr, false);
    if (owner != nullptr) {
        owner->ApplyDamage(armoryObjectData, OwnerDamage, true);
    }
    ReleaseProvider();
    ShowEndEffect();
}

void SuicideBullet::ShowEndEffect() {
    if (endEffect == nullptr) {
        return;
    }
    if (KestuPoolManager* pool = KestuPoolManager::Main()) {
        if (KestuPoolObject* made = pool->Create(*endEffect, CurrentPosition(), engine::Quaternion::Identity())) {
            // The blast effect is drawn for a radius of 3, so a range of 3 with the default
            // coefficient of 1/3 gives scale 1, and a range of 6 gives 2.
            const float s = GetStat(CharacteristicType::ARMORY_Range) * burstSizeCoef;
            made->GetTransform().SetLocalScale({s, s, 1.0F});
        }
    }
}
