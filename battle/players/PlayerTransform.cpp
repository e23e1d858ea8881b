/*
 * Reads and moves a transform in the plane; the wire vector holds the last position passed to
 * SetPosition and does not follow moves made directly on the transform.
 */
#include "battle/players/PlayerTransform.h"

#include "engine/Transform.h"
#include "network/VXRExtensions.h"

engine::Vector2 PlayerTransform::GetPosition() const { return GetTransform().Position().XY(); }

engine::Quaternion PlayerTransform::GetRotationZ() const { return engine::Quaternion::AngleZ(GetTransform().ZAngle()); }

void PlayerTransform::SetPosition(engine::Vector2 position) {
    VXRExtensions::SetToUData(position_, position);
    engine::Transform& transform = GetTransform();
    transform.SetPosition({position.x, position.y, transform.Position().z});
}
