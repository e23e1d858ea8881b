/*
 * Connects a followed object with the main camera and places the look-ahead point. The distance
 * comes from a replaceable source or, without one, from the user's stored control settings.
 * Without a main camera the link, unlink and jump requests do nothing to a camera, and without a
 * tide point the distance has no effect.
 */
#include "battle/camera/CameraLink.h"

#include "battle/camera/CameraSettings.h"
#include "core/UserDataStorage.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

namespace {

float StoredTideDistance() {
    // Lets the distance be asked for before the user storage is active; it then reads 0.
    if (!UserDataStorage::IsActive()) {
        return 0.0F;
    }
    const IUserData& user = UserDataStorage::Instance();
    switch (user.PlayerControlsType()) {
    case PlayerControlsType::VirtualJoystick:
        return user.MobileSettingsOrDefault().CameraTideDistance();
    case PlayerControlsType::KeyboardAndMouse:
        return user.KeyboardAndMouseSettingsOrDefault().CameraTideDistance();
    case PlayerControlsType::Gamepad:
    case PlayerControlsType::None:
        return 0.0F;
    }
    return 0.0F;
}

// A function-local static is built on first use, so the source can be set at any point of startup.
std::function<float()>& Source() {
    static std::function<float()> source;
    return source;
}

} // namespace

void CameraLink::SetTideDistanceSource(std::function<float()> source) { Source() = std::move(source); }

float CameraLink::TideDistance() { return Source() ? Source()() : StoredTideDistance(); }

// The order matters: registering jumps the camera to the point where it stands now, and only then
// does the point move out, leaving the camera to glide after it.
void CameraLink::LinkCamera(bool instantly) {
    if (CameraSettings* camera = CameraSettings::Main()) {
        camera->RegisterLinkObject(this, instantly);
    }
    if (instantly) {
        SetTargetInitialPosition();
    }
}

void CameraLink::UnlinkCamera() {
    if (CameraSettings* camera = CameraSettings::Main()) {
        camera->UnregisterLinkObject(this);
    }
}

void CameraLink::MoveToTargetInstantly() {
    if (CameraSettings* camera = CameraSettings::Main()) {
        camera->MoveToTargetInstantly();
    }
}

void CameraLink::SetTideCameraObjectPosition(float distance) {
    if (engine::SceneObject* point = tidePoint_.Get()) {
        engine::Vector3 local = point->GetTransform().LocalPosition();
        local.y = distance;
        point->GetTransform().SetLocalPosition(local);
    }
}

engine::Transform& CameraLink::GetCurrentTarget() const {
    if (engine::SceneObject* point = tidePoint_.Get()) {
        return point->GetTransform();
    }
    return GetTransform();
}
