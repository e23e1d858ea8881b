/*
 * Places the crosshair at the weapon's range and, while a laser fires, pulls it and the beam's end
 * back to whatever the ray hits. Activate must run first, since it stores the range and muzzle
 * offset that Update uses.
 */
#include "battle/view/Crosshair.h"

#include "battle/IMountedArmory.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/world/LineRenderer.h"

void Crosshair::Activate(IMountedArmory* armory, bool me) {
    isMe = me;
    engine::Transform& transform = GetTransform();
    if (armory != nullptr) {
        armoryInitialDistance = armory->GetArmoryAttackRange();
        armoryBulletStartPosition = armory->GetBulletStartPosition(true).y;
        engine::Vector3 local = transform.LocalPosition();
        // Range counts from the muzzle: range 8 with the muzzle at y 0.5 puts the crosshair at
        // 8.5.
        local.y = armoryInitialDistance + armoryBulletStartPosition;
        transform.SetLocalPosition(local);
    }
    if (laser == nullptr) {
        SetEnabled(false);
    } else {
        isLaserActive = false;
        SetLaserVisible(false);
        if (armory != nullptr) {
            engine::Vector2 muzzle = armory->GetBulletStartPosition(true);
            laser->GetTransform().SetLocalPosition({muzzle.x, muzzle.y, 0.0F});
        }
    }
    // A crosshair shown on shot stays hidden until IsFireActive turns it on.
    GetSceneObject().SetActive(isMe && !showOnShot);
}

void Crosshair::IsFireActive(bool value) {
    if (!showOnShot) {
        return;
    }
    if (laser != nullptr) {
        SetLaserVisible(value && isMe);
        isLaserActive = value;
        GetSceneObject().SetActive(value);
    } else {
        GetSceneObject().SetActive(value && isMe);
    }
}

void Crosshair::Update() {
    if (!isLaserActive || laser == nullptr) {
        return;
    }
    engine::Transform& transform = GetTransform();
    engine::SceneObject* parent = GetSceneObject().Parent();
    // Update moves this object along the aim, so its own position would be a shifting origin; the
    // parent's is used when there is one.
    engine::Vector2 origin = (parent != nullptr ? parent->GetTransform() : transform).Position().XY();
    engine::Transform& beam = laser->GetTransform();
    engine::Vector2 along = beam.Up().XY();
    raycastHit2D = GetSceneObject().GetScene().Physics().Raycast(origin, along, armoryInitialDistance, impactLayers);
    float distance = armoryInitialDistance;
    if (raycastHit2D) {
        // Measured from the beam's start rather than the ray's origin, because the line is drawn
        // from there.
        distance = (raycastHit2D.point - beam.Position().XY()).Magnitude();
    }
    // A hit 3 units from the beam's start with a muzzle offset of 0.5 puts the crosshair at 3.5
    // and the line's end at 3.
    transform.SetLocalPosition({0.0F, distance + armoryBulletStartPosition, 0.0F});
    laser->SetPosition(1, {0.0F, distance, 0.0F});
}

void Crosshair::SetLaserVisible(bool visible) { laser->GetSceneObject().SetActive(visible); }
