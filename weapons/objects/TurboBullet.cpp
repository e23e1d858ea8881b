/*
 * Follows the owner with a trail and changes its movement speed through a stats modifier with its
 * own end time. progressTime measures the whole effect, and animationTime takes over the trail's
 * shortening in the last part. As that changes the trail's Time, the template's value is kept in
 * trailTime and written back on activation and deactivation.
 */
#include "weapons/objects/TurboBullet.h"

#include "battle/IPlayerEnvironmentProvider.h"
#include "engine/SceneObject.h"
#include "weapons/effects/TrailRenderer.h"

void TurboBullet::Activate(PoolObject<ArmoryObjectData>* data) {
    AbilityObject::Activate(data);
    TrailRenderer* trail = bulletObject != nullptr ? bulletObject->GetComponent<TrailRenderer>() : nullptr;
    trailRenderer = engine::Handle<TrailRenderer>(trail);
    // A negative value means not read yet. A reused object keeps its first reading, so a shortened
    // time is never taken for the template's.
    if (trail != nullptr && trailTime < 0.0F) {
        trailTime = trail->Time;
    }
    magicTime = GetStat(CharacteristicType::ARMORY_MagicTime);
    statsModifier = GetStat(CharacteristicType::ARMORY_MagicPower);
    isOut = false;
    progressTime.StartAnimation(magicTime);
    FollowOwner(true);
    if (trail != nullptr) {
        trail->Time = trailTime;
        // Cleared after the move to the owner, or the jump from the old place could show as a
        // streak.
        trail->Clear();
    }
    ShowStartEffect();
    AddPlayerModifier();
}

void TurboBullet::AddPlayerModifier() {
    IPlayerEnvironmentProvider* owner = Owner();
    if (owner == nullptr) {
        return;
    }
    StatsModifier modifier;
    modifier.modifierName = StatsModifierType::ACTIVE_IncreaseMovementSpeed;
    modifier.endTime = magicTime;
    modifier.modifiers.Set(CharacteristicType::PLAYER_MovementSpeed, statsModifier);
    owner->AddModifier(modifier);
}

void TurboBullet::SetTrailTime() {
    if (TrailRenderer* trail = trailRenderer.Get()) {
        trail->Time = trailTime * (1.0F - animationTime.GetProgress());
    }
}

bool TurboBullet::UpdateState() {
    if (!IsActive()) {
        return false;
    }
    SetProgress(1.0F - progressTime.GetProgress());
    const float p = progressTime.GetProgress();
    if (isOut) {
        SetTrailTime();
    } else if (p >= 1.0F - trailOutTimePercent) {
        // With a share of 0.3 and a magicTime of 10 the shortening starts at 0.7 and takes 3; at
        // 0.85 the trail has half its time left.
        animationTime.StartAnimation(trailOutTimePercent * magicTime);
        isOut = true;
        SetTrailTime();
    }
    if (p >= 1.0F || Owner() == nullptr) {
        ThrowEndReason(ArmoryObjectStateType::Deactivate);
        return IsActive();
    }
    FollowOwner(true);
    return true;
}

void TurboBullet::Deactivate() {
    if (IsActive()) {
        if (TrailRenderer* trail = trailRenderer.Get()) {
            trail->Time = trailTime;
        }
    }
    AbilityObject::Deactivate();
}
