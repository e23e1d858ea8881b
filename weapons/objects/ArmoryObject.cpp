/*
 * Carries a shot object from its record to its end. Activate copies what it needs out of the
 * pooled record, and Deactivate hands that record back once. An end decided here goes through
 * ThrowEndReason, which applies it to this object through ProcessCommonState and then passes it to
 * the registry. Contact tests, splash damage and the flight helpers serve the derived kinds, which
 * call them between those two points.
 */
#include "weapons/objects/ArmoryObject.h"

#include "battle/PlayerBodyCollider.h"
#include "core/SoundCue.h"
#include "core/tools/KestuPoolManager.h"
#include "core/tools/PoolManager.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Trace.h"
#include "engine/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "network/NetworkManager.h"
#include "network/records/ArmoryObjectData.h"
#include "weapons/ArmoryManager.h"

#include <algorithm>
#include <cmath>

namespace {

const char* EndName(ArmoryObjectStateType type) {
    switch (type) {
    case ArmoryObjectStateType::Predeactivate:
        return "Predeactivate";
    case ArmoryObjectStateType::Deactivate:
        return "Deactivate";
    case ArmoryObjectStateType::Interaction:
        return "Interaction";
    }
    return "Unknown";
}

} // namespace

// A start of (2, 3) with direction (4, 0) gives the end (6, 3) and the look direction (1, 0). The
// active flag is set last, so OnActivated listeners find the fields filled but IsActive still
// false.
void ArmoryObject::Activate(PoolObject<ArmoryObjectData>* data) {
    armoryObjectData = data;
    const ArmoryObjectData& record = data->Original;
    objectId = record.Id();
    ownerId = record.OwnerId();
    targetId = record.TargetId();
    armoryId = record.ArmoryId();
    stats = record.ArmoryStatsData();
    currentState = state::None;
    startPosition = record.StartPosition();
    endPosition = record.StartPosition() + record.Direction();
    lookDirection = record.Direction().Normalized();
    progressTime.StartAnimation(record.GetStat(CharacteristicType::ARMORY_FlyTime));
    OnActivated.Notify();
    isActive = true;
}

void ArmoryObject::ForcedPredeactivate() { ThrowEndReason(ArmoryObjectStateType::Predeactivate); }

void ArmoryObject::Deactivate() {
    if (!isActive) {
        return;
    }
    // Cleared before the listeners run, so a nested Deactivate returns at once and the record
    // cannot go back twice. Listeners can still read Data(), which is emptied only after them.
    isActive = false;
    OnDeactivated.Notify();
    PoolObject<ArmoryObjectData>* record = armoryObjectData;
    armoryObjectData = nullptr;
    if (record != nullptr) {
        record->Return();
    }
}

bool ArmoryObject::UpdateState() { return isActive; }

// The state is stored first, so an override of FillState sees the new one.
void ArmoryObject::SwitchState(state next) {
    currentState = next;
    FillState();
}

void ArmoryObject::ThrowEndReason(ArmoryObjectStateType reasonType) {
    // An ended object has no record of its own any more: whatever it would send names another shot.
    if (!isActive) {
        return;
    }
    PoolObject<ArmoryObjectState>* end = NetworkManager::ProtocolPool().Get<ArmoryObjectState>();
    end->Original.SetId(objectId);
    end->Original.SetOwnerId(ownerId);
    // Taken before the end is applied below, since a derived Deactivate may move the object.
    end->Original.SetIntersectPoint(CurrentPosition());
    end->Original.SetState(reasonType);
    end->Original.SetSenderId(-1);
    // The object ends itself before the registry hears of it. The trace and the registry call can
    // still use the id and the state, as neither lives in the shot record that may just have been
    // returned.
    ProcessCommonState(end->Original);
    if (engine::Trace::IsOpen()) {
        engine::Trace::Write(
            "armory_end",
            {{"id", {objectId.NetworkId(), objectId.LocalId()}}, {"kind", EndName(reasonType)}, {"direction", "sent"}});
    }
    if (ArmoryManager* registry = ArmoryManager::Instance()) {
        registry->ChangeArmoryObjectState(end, false);
    } else {
        // Without a registry to take the end over, it goes back to its pool here.
        end->Return();
    }
}

void ArmoryObject::ProcessCommonState(const ArmoryObjectState& end) {
    switch (end.State()) {
    case ArmoryObjectStateType::Interaction:
        // Stored ahead of Deactivate, because StopFlight, where a derived kind uses it, places the
        // object at endPosition.
        endPosition = end.IntersectPoint();
        Deactivate();
        break;
    case ArmoryObjectStateType::Deactivate:
        Deactivate();
        break;
    case ArmoryObjectStateType::Predeactivate:
        Predeactivate();
        break;
    }
}

// Masks hold one bit per layer, so layer 3 tests against 8. Obstacles are tested first: a layer in
// both masks counts as an obstacle. A player that is not available to this owner gives false,
// though the pointer is still set.
bool ArmoryObject::CheckTarget(const engine::Collider2D& collision, PlayerBodyCollider*& player) const {
    player = nullptr;
    const std::uint32_t layer = 1U << static_cast<unsigned>(collision.GetSceneObject().Layer());
    if ((layer & obstacles) != 0) {
        return true;
    }
    if ((layer & players) != 0) {
        player = collision.GetSceneObject().GetComponent<PlayerBodyCollider>();
        return player != nullptr && player->IsAvailable(ownerId);
    }
    return false;
}

// The result is the shared member list, overwritten by the next call, and a player with several
// colliders can appear in it more than once. The search buffer has room for 16 colliders.
const std::vector<PlayerBodyCollider*>& ArmoryObject::GetTargetsInArea(float radius) {
    targets.clear();
    const int count =
        GetSceneObject().GetScene().Physics().OverlapCircleNonAlloc(CurrentPosition(), radius, found, players);
    for (int i = 0; i < count; ++i) {
        auto* body = found[static_cast<std::size_t>(i)]->GetSceneObject().GetComponent<PlayerBodyCollider>();
        if (body != nullptr && body->IsAvailable(ownerId)) {
            targets.push_back(body);
        }
    }
    return targets;
}

// The touched player takes full power; others lose it linearly with distance. With power 100 and
// radius 4, a victim 1 away takes 75 and one 3 away takes 25.
void ArmoryObject::Detonate(float scatteredRange, PlayerBodyCollider* targetPlayer, bool throwEndReason) {
    // A radius of 0 or less reaches nobody but the player touched.
    if (scatteredRange > 0.0F) {
        GetTargetsInArea(scatteredRange);
    } else {
        targets.clear();
        if (targetPlayer != nullptr && targetPlayer->IsAvailable(ownerId)) {
            targets.push_back(targetPlayer);
        }
    }
    const float power = GetStat(CharacteristicType::ARMORY_Power);
    const IPlayerEnvironmentProvider* touched = targetPlayer != nullptr ? targetPlayer->Player() : nullptr;
    const engine::Vector2 centre = CurrentPosition();
    // Counts the colliders found, not the damage dealt, so a target skipped below still makes the
    // end an Interaction.
    const bool anyone = !targets.empty();
    SoundCue::Play(SoundCue::Explosion, centre);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        IPlayerEnvironmentProvider* victim = targets[i]->Player();
        // A bug with several colliders in the circle is hit once.
        const bool seen = std::any_of(targets.begin(), targets.begin() + static_cast<std::ptrdiff_t>(i),
                                      [victim](PlayerBodyCollider* earlier) { return earlier->Player() == victim; });
        if (victim == nullptr || seen) {
            continue;
        }
        float damage = power;
        // With a radius of 0 or less the list holds only the touched player, so the division below
        // is not reached.
        if (victim != touched) {
            const float d = engine::Vector2::Distance(centre, victim->Position());
            damage = power * (1.0F - d / scatteredRange);
            // A collider reaching in from beyond the radius takes nothing, and nothing is no hit.
            if (!(damage > 0.0F)) {
                continue;
            }
        }
        Damage(*victim, armoryObjectData, damage);
    }
    if (throwEndReason) {
        ThrowEndReason(anyone ? ArmoryObjectStateType::Interaction : ArmoryObjectStateType::Deactivate);
    }
}

// Does nothing without a template or a pool; the effect appears wherever the object stands at the
// time of the call.
void ArmoryObject::ShowStartEffect() {
    if (startEffect != nullptr) {
        if (KestuPoolManager* pool = KestuPoolManager::Main()) {
            pool->Create(*startEffect, CurrentPosition(), engine::Quaternion::Identity());
        }
    }
}

void ArmoryObject::ShowEndEffect() {
    if (endEffect != nullptr) {
        if (KestuPoolManager* pool = KestuPoolManager::Main()) {
            pool->Create(*endEffect, CurrentPosition(), engine::Quaternion::Identity());
        }
    }
}

engine::Vector2 ArmoryObject::CurrentPosition() const { return GetTransform().Position().XY(); }

float ArmoryObject::GetStat(CharacteristicType type) const {
    const float* value = stats.Find(type);
    return value != nullptr ? *value : 0.0F;
}

// Unlike Deactivate, this returns the record without notifying OnDeactivated. Both clear the flag,
// so whichever runs first is the one that returns it.
void ArmoryObject::OnDestroy() {
    // Destroyed under its holder (a pool cleared mid-flight): the record still goes back.
    if (isActive) {
        isActive = false;
        if (armoryObjectData != nullptr) {
            armoryObjectData->Return();
            armoryObjectData = nullptr;
        }
    }
}

bool ArmoryObject::Damage(IPlayerEnvironmentProvider& victim, PoolObject<ArmoryObjectData>* shot, float damage) {
    // NaN and infinity stop here before they reach the victim, and the caller sees a hit that did
    // not kill.
    if (!std::isfinite(damage)) {
        return false;
    }
    const bool lethal = victim.ApplyDamage(shot, damage, false);
    if (engine::Trace::IsOpen()) {
        engine::Trace::Write(
            "armory_hit",
            {{"victim", {victim.Id().NetworkId(), victim.Id().LocalId()}}, {"damage", damage}, {"lethal", lethal}});
    }
    return lethal;
}

// The burn carries this object's template id as its armory id and a copy of the shot's stats. Its
// direction is zero, so its end point equals its start.
PoolObject<ArmoryObjectData>* ArmoryObject::MakeBurnRecord(const ObjectId& victim, std::int32_t burnTemplate,
                                                           engine::Vector2 start, std::int32_t advanced) const {
    PoolObject<ArmoryObjectData>* burn = NetworkManager::ProtocolPool().Get<ArmoryObjectData>();
    ArmoryObjectData& record = burn->Original;
    record.SetOwnerId(ownerId);
    record.SetTargetId(victim);
    record.SetArmoryId(Id);
    record.SetArmoryObjectId(burnTemplate);
    record.SetAdvancedObjectSettings(advanced);
    record.SetStartPosition(start);
    record.SetDirection({});
    record.SetStatsData(stats);
    record.SetProvider(nullptr);
    record.SetSenderId(-1);
    return burn;
}

// Only x and y change; the depth is kept.
void ArmoryObject::PlaceAt(engine::Vector2 position) {
    engine::Vector3 p = GetTransform().Position();
    GetTransform().SetPosition({position.x, position.y, p.z});
}

void ArmoryObject::TurnUp(engine::Vector2 direction) {
    // A zero vector has no heading, so the current rotation stays.
    if (direction.SqrMagnitude() > 0.0F) {
        GetTransform().SetUp(direction);
    }
}

// Needs the positions and stats set by Activate. A distance of 12 with a FlyTime of 1.5 gives a
// speed of 8.
void ArmoryObject::StartFlight() {
    TurnUp(lookDirection);
    const float flyTime = GetStat(CharacteristicType::ARMORY_FlyTime);
    if (auto* body = GetComponent<engine::Rigidbody2D>()) {
        const float speed = flyTime > 0.0F ? engine::Vector2::Distance(endPosition, startPosition) / flyTime : 0.0F;
        body->SetVelocity(lookDirection * speed);
    }
    ShowStartEffect();
}

void ArmoryObject::StopFlight() {
    // Moved first, because the end effect is created at the current position.
    PlaceAt(endPosition);
    if (auto* body = GetComponent<engine::Rigidbody2D>()) {
        body->SetVelocity({});
    }
    ShowEndEffect();
}

// Built from the copies kept at activation, so it works after Deactivate has returned the shot's
// own record. Here the armory id is the shot's, and the template id goes into the object id field.
PoolObject<ArmoryObjectData>* ArmoryObject::MakeHitRecord() const {
    PoolObject<ArmoryObjectData>* hit = NetworkManager::ProtocolPool().Get<ArmoryObjectData>();
    ArmoryObjectData& record = hit->Original;
    record.SetId(objectId);
    record.SetOwnerId(ownerId);
    record.SetTargetId(targetId);
    record.SetArmoryId(armoryId);
    record.SetArmoryObjectId(Id);
    record.SetAdvancedObjectSettings(-1);
    record.SetStatsData(stats);
    record.SetProvider(nullptr);
    return hit;
}
