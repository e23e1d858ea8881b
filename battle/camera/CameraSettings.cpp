/*
 * Moves the camera rig towards the current link's target, once per LateUpdate. Registering a link
 * replaces the previous one, and every move goes through SetCameraPosition, which forces the rig's
 * depth.
 */
#include "battle/camera/CameraSettings.h"

#include "battle/camera/CameraLink.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"

#include <algorithm>

void CameraSettings::SetCameraPosition(engine::Vector3 position) {
    if (engine::SceneObject* rig = parent.Get()) {
        rig->GetTransform().SetPosition({position.x, position.y, zPosition});
    }
}

void CameraSettings::RegisterLinkObject(CameraLink* link, bool setInstantly) {
    // A link that is already the target returns here even with setInstantly, so no jump happens;
    // MoveToTargetInstantly does that.
    if (link == nullptr || link == linkTarget_.Get()) {
        return;
    }
    if (setInstantly) {
        SetCameraPosition(link->GetCurrentTarget().Position());
    }
    linkTarget_ = link;
}

// A link that has been replaced can still unregister late without detaching its successor.
void CameraSettings::UnregisterLinkObject(CameraLink* link) {
    if (link != nullptr && link == linkTarget_.Get()) {
        linkTarget_.Reset();
    }
}

void CameraSettings::MoveToTargetInstantly() {
    if (CameraLink* link = linkTarget_.Get()) {
        SetCameraPosition(link->GetCurrentTarget().Position());
    }
}

void CameraSettings::LateUpdate() {
    CameraLink* link = linkTarget_.Get();
    engine::SceneObject* rig = parent.Get();
    if (link == nullptr || rig == nullptr) {
        return;
    }
    // At speed 2 a 0.02 s frame covers 0.04 of the way. A 0.6 s frame would give 1.2, and the cap
    // makes it land exactly on the target.
    float factor = std::min(engine::Time::DeltaTime() * defaultSpeed, 1.0F);
    engine::Vector3 at =
        engine::Vector3::Lerp(rig->GetTransform().Position(), link->GetCurrentTarget().Position(), factor);
    SetCameraPosition(at);
}
