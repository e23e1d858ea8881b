/*
 * Moves a rocket from its start to its end point along a curl and detonates it there. Activate
 * copies the path chosen by the record and turns it to the aim; UpdateState then derives scale,
 * position and facing from progressTime alone, so a skipped frame does not bend the path.
 */
#include "weapons/objects/CurlyRocket.h"

#include "core/Exceptions.h"
#include "core/tools/PoolManager.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "network/records/ArmoryObjectData.h"

#include <cmath>

// The record's setting is an index into `paths`; a negative or too large one, or one naming an
// empty path, is refused. Activate relies on the same test before it indexes.
bool CurlyRocket::AcceptsRecord(const ArmoryObjectData& shot) const {
    const std::int32_t index = shot.AdvancedObjectSettings();
    return index >= 0 && static_cast<std::size_t>(index) < paths.size() &&
           !paths[static_cast<std::size_t>(index)].path.empty();
}

void CurlyRocket::Activate(PoolObject<ArmoryObjectData>* data) {
    ArmoryObject::Activate(data);
    if (bulletObject != nullptr) {
        const engine::Vector3 scale = bulletObject->GetTransform().LocalScale();
        initialScale = {scale.x, scale.y};
    }
    chosenPath.clear();
    const ArmoryObjectData& record = data->Original;
    const std::int32_t index = record.AdvancedObjectSettings();
    if (!AcceptsRecord(record)) {
        throw InvalidOperationException("Paths is empty");
    }
    const engine::Vector2 aim = record.Direction();
    // The turn whose up axis points along the aim, in degrees about the screen axis.
    const float heading = aim.SqrMagnitude() > 0.0F ? std::atan2(-aim.x, aim.y) * engine::Rad2Deg : 0.0F;
    // Adding the heading to each Shift turns the whole curl with the shot: an aim of (1, 0) gives
    // -90 degrees.
    for (const MovementAddition& term : paths[static_cast<std::size_t>(index)].path) {
        chosenPath.push_back({term.Radius, term.Speed, term.Shift + heading});
    }
    lastPosition = startPosition;
    TurnUp(GetPositionByProgress(0.0F) - lastPosition);
    ShowStartEffect();
}

// The sine is 0 at both ends of the flight, so the curl never moves the start or end point. With
// one term of Radius 2, Speed 360 and Shift 0, half way gives 180 degrees and an offset of (-2,
// 0).
engine::Vector2 CurlyRocket::GetPositionByProgress(float /*progress*/) const {
    const float p = progressTime.GetProgress();
    engine::Vector2 position = engine::Vector2::Lerp(startPosition, endPosition, p);
    const float bulge = std::sin(engine::Pi * p);
    for (const MovementAddition& term : chosenPath) {
        const float angle = (term.Speed * p + term.Shift) * engine::Deg2Rad;
        position += engine::Vector2{std::cos(angle), std::sin(angle)} * (term.Radius * bulge);
    }
    return position;
}

bool CurlyRocket::UpdateState() {
    if (!isActive) {
        return false;
    }
    const float p = progressTime.GetProgress();
    if (bulletObject != nullptr) {
        const float scale = Curve.Evaluate(p);
        bulletObject->GetTransform().SetLocalScale({initialScale.x * scale, initialScale.y * scale, 1.0F});
    }
    const engine::Vector2 position = GetPositionByProgress(p);
    if (p >= 1.0F) {
        // Placed before Detonate, as the object still stands at the previous update's position.
        PlaceAt(position);
        Detonate(GetStat(CharacteristicType::ARMORY_DamageSplashRadius), nullptr, true);
    }
    PlaceAt(position);
    TurnUp(position - lastPosition);
    lastPosition = position;
    return isActive;
}

void CurlyRocket::Deactivate() {
    if (!isActive) {
        return;
    }
    ArmoryObject::Deactivate();
    ShowEndEffect();
}
