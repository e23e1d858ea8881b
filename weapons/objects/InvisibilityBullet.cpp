/*
 * Fades the owner's parts out, keeps them hidden for a time and fades them back in, while the
 * owner is marked invisible. UpdateState walks through Start, Idle and End; animationTime measures
 * the two fades and progressTime the life of the effect. Listeners on the owner's events shorten
 * that life or end it at once. Deactivate undoes the marking, the opacity and the listeners, and
 * Detach takes the object off the player that holds it as an effect.
 */
#include "weapons/objects/InvisibilityBullet.h"

#include "battle/IPlayerEnvironmentProvider.h"
#include "engine/Trace.h"

#include <stdexcept>

// Counts the matches of each group, so a duplicate fails just like a gap. Entries of other types
// are not looked at and do no harm.
bool InvisibilityBullet::HasValidParts() const {
    for (BodyPartType part : Parts) {
        int matches = 0;
        for (const BodyPartOpacity& entry : bodyPartOpacities) {
            matches += entry.bodyPartType == part ? 1 : 0;
        }
        if (matches != 1) {
            return false;
        }
    }
    return true;
}

bool InvisibilityBullet::AcceptsRecord(const ArmoryObjectData& /*shot*/) const { return HasValidParts(); }

void InvisibilityBullet::Activate(PoolObject<ArmoryObjectData>* data) {
    // Checked before the base class activates, so a bad template leaves nothing half started.
    if (!HasValidParts()) {
        throw std::invalid_argument("the invisibility needs each of its three part groups once");
    }
    AbilityObject::Activate(data);
    // Sorts the entries into the order of Parts, so that one index serves both arrays whatever
    // order the template uses.
    for (std::size_t i = 0; i < Parts.size(); ++i) {
        for (const BodyPartOpacity& entry : bodyPartOpacities) {
            if (entry.bodyPartType == Parts[i]) {
                Opacities[i] = entry;
            }
        }
    }
    IPlayerEnvironmentProvider* owner = Owner();
    isLocal = owner != nullptr && owner == LocalPlayer();
    magicTime = GetStat(CharacteristicType::ARMORY_MagicTime);
    accelerationTimeByMoveCoef = GetStat(CharacteristicType::ARMORY_TimeAccelerationByMoveCoef);
    accelerationTimeByDamageCoef = GetStat(CharacteristicType::ARMORY_TimeAccelerationByDamageCoef);
    // The life starts together with the fade-out, so only the fade back in comes on top. With a
    // magicTime of 5 and a HideTime of 0.5 the parts fade for 0.5, stay hidden for 4.5 and return
    // in 0.5, which makes 5.5.
    progressTime.StartAnimation(magicTime);
    // Remembers the player that gets the listeners, so that they are removed from the same one.
    listened = target;
    if (owner != nullptr) {
        owner->SetInvisible(true);
        if (engine::Trace::IsOpen()) {
            // Faded out, held, faded back in: the longest it can last.
            engine::Trace::Write("invisibility_started", {{"owner", {owner->Id().NetworkId(), owner->Id().LocalId()}},
                                                          {"longest", magicTime + HideTime}});
        }
        damageListener = owner->PlayerReceivedDamage().AddListener([this] { ReduceTimeByDamage(); });
        moveListener = owner->PlayerMove().AddListener([this] { ReduceTimeByMove(); });
        shootListener = owner->PlayerShoot().AddListener([this] { InstantEnd(); });
        // A death pre-deactivates the player's effects: the bug comes back whole at its revival.
        if (auto* player = dynamic_cast<BattlePlayer*>(owner)) {
            player->AddEffect(*this);
            attachedTo = engine::Handle<BattlePlayer>(player);
        }
    }
    FollowOwner(true);
    SwitchState(state::Start);
    ShowStartEffect();
}

void InvisibilityBullet::SwitchState(state next) {
    if (next == state::Start || next == state::End) {
        animationTime.StartAnimation(HideTime);
    }
    AbilityObject::SwitchState(next);
}

// p is the progress of the current fade. With a minimum of 0.3, a maximum of 1 and p at 0.5, a
// fade-out gives 1 - 0.5 * 0.7 = 0.65 on the owner's client and 0.5 on the others.
void InvisibilityBullet::SetOpacities(float p, bool showing) {
    IPlayerEnvironmentProvider* owner = Owner();
    if (owner == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < Parts.size(); ++i) {
        const float min = Opacities[i].minValue;
        const float max = Opacities[i].maxValue;
        float value = 0.0F;
        if (isLocal) {
            value = showing ? min + p * (max - min) : max - p * (max - min);
        } else {
            value = showing ? max * p : max * (1.0F - p);
        }
        applied[i] = {Parts[i], value};
    }
    owner->SetPlayerOpacity(applied);
}

bool InvisibilityBullet::UpdateState() {
    if (!IsActive()) {
        return false;
    }
    if (Owner() == nullptr) {
        ThrowEndReason(ArmoryObjectStateType::Deactivate);
        return IsActive();
    }
    FollowOwner(true);
    SetProgress(1.0F - progressTime.GetProgress());
    const float p = animationTime.GetProgress();
    switch (CurrentState()) {
    case state::Start:
        SetOpacities(p, false);
        if (p >= 1.0F) {
            SwitchState(state::Idle);
        }
        break;
    case state::Idle:
        // The life time is looked at only in Idle, so even a very short one lets the fade-out
        // finish first.
        if (IsLifeTimeEnd()) {
            ThrowEndReason(ArmoryObjectStateType::Predeactivate);
        }
        break;
    case state::End:
        SetOpacities(p, true);
        if (p >= 1.0F) {
            ThrowEndReason(ArmoryObjectStateType::Deactivate);
        }
        break;
    default:
        break;
    }
    return IsActive();
}

void InvisibilityBullet::ReduceTimeByMove() {
    // Moves made during either fade do not count.
    if (IsActive() && CurrentState() == state::Idle) {
        progressTime.ReduceTime(accelerationTimeByMoveCoef);
    }
}

void InvisibilityBullet::ReduceTimeByDamage() {
    if (IsActive() && CurrentState() == state::Idle) {
        progressTime.ReduceTime(accelerationTimeByDamageCoef);
    }
}

// Asks for Deactivate directly and so skips End, whose fade would keep the shooter hidden for
// longer.
void InvisibilityBullet::InstantEnd() {
    progressTime.StopAnimation();
    ThrowEndReason(ArmoryObjectStateType::Deactivate);
}

void InvisibilityBullet::Predeactivate() {
    AbilityObject::Predeactivate();
    // Entering End again would restart the fade and make the parts drop back to their hidden
    // opacity.
    if (CurrentState() != state::End) {
        SwitchState(state::End);
    }
}

void InvisibilityBullet::RemoveListeners() {
    if (IPlayerEnvironmentProvider* owner = listened.Get()) {
        owner->PlayerReceivedDamage().RemoveListener(damageListener);
        owner->PlayerMove().RemoveListener(moveListener);
        owner->PlayerShoot().RemoveListener(shootListener);
    }
    listened.Reset();
}

void InvisibilityBullet::Detach() {
    if (BattlePlayer* player = attachedTo.Get()) {
        player->RemoveEffect(*this);
    }
    attachedTo.Reset();
}

void InvisibilityBullet::Deactivate() {
    // The undoing needs the active flag, so it comes before the base call and is skipped when the
    // object is already inactive.
    if (IsActive()) {
        Detach();
        if (IPlayerEnvironmentProvider* owner = Owner()) {
            owner->SetInvisible(false);
            if (engine::Trace::IsOpen()) {
                engine::Trace::Write("invisibility_ended",
                                     {{"owner", {owner->Id().NetworkId(), owner->Id().LocalId()}}});
            }
            for (std::size_t i = 0; i < Parts.size(); ++i) {
                applied[i] = {Parts[i], Opacities[i].maxValue};
            }
            owner->SetPlayerOpacity(applied);
        }
        RemoveListeners();
    }
    AbilityObject::Deactivate();
}

// An object can be destroyed while still attached, and the player must not keep a reference to it.
void InvisibilityBullet::OnDestroy() {
    Detach();
    AbilityObject::OnDestroy();
}
