/*
 * Holds a shield on its owner for magicTime and changes the damage the owner receives through a
 * stats modifier. Activate works out at which share of the effect the exit clip has to start;
 * UpdateState fires that trigger once and ends the object when the time or the owner is gone. The
 * modifier carries its own end time, so it is not removed here.
 */
#include "weapons/objects/ToughBodyBullet.h"

#include "battle/IPlayerEnvironmentProvider.h"
#include "engine/SceneObject.h"
#include "weapons/effects/ClipAnimator.h"

namespace {
const std::uint32_t ExitHash = ClipAnimator::StringToHash("Exit");
}

void ToughBodyBullet::Activate(PoolObject<ArmoryObjectData>* data) {
    AbilityObject::Activate(data);
    magicTime = GetStat(CharacteristicType::ARMORY_MagicTime);
    statsModifier = GetStat(CharacteristicType::ARMORY_MagicPower);
    progressTime.StartAnimation(magicTime);
    isOut = false;
    ClipAnimator* clips = bulletObject != nullptr ? bulletObject->GetComponent<ClipAnimator>() : nullptr;
    animator = engine::Handle<ClipAnimator>(clips);
    exitClipTime = clips != nullptr ? clips->LastClipLength() : 0.0F;
    // With a magicTime of 5 and a clip of 1 the exit starts at 1 - 1 / 5 = 0.8. A clip longer than
    // the effect gives a negative share, so the exit starts on the first update.
    exitProgress = magicTime > 0.0F ? 1.0F - exitClipTime / magicTime : 0.0F;
    FollowOwner(true);
    ShowStartEffect();
    AddPlayerModifier();
}

void ToughBodyBullet::AddPlayerModifier() {
    IPlayerEnvironmentProvider* owner = Owner();
    if (owner == nullptr) {
        return;
    }
    StatsModifier modifier;
    modifier.modifierName = StatsModifierType::ACTIVE_IncreaseReceivedDamageCoef;
    modifier.endTime = magicTime;
    modifier.modifiers.Set(CharacteristicType::PLAYER_ReceivedDamageCoef, statsModifier);
    owner->AddModifier(modifier);
}

bool ToughBodyBullet::UpdateState() {
    if (!IsActive()) {
        return false;
    }
    const float p = progressTime.GetProgress();
    if (!isOut && p >= exitProgress) {
        if (ClipAnimator* clips = animator.Get()) {
            clips->SetTrigger(ExitHash);
        }
        isOut = true;
    }
    SetProgress(1.0F - p);
    if (Owner() == nullptr || IsLifeTimeEnd()) {
        ThrowEndReason(ArmoryObjectStateType::Deactivate);
        return IsActive();
    }
    FollowOwner(true);
    return true;
}
