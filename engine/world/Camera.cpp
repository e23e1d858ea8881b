/*
 * Keeps a process-wide list of enabled cameras and converts points between screen and world.
 * Enabling appends a camera and disabling removes it, so the main camera of a scene is the one
 * there that has been enabled longest. Conversions build a fresh view from the current position
 * and size, so there is no cached projection to refresh.
 */
#include "engine/world/Camera.h"

#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

std::vector<Camera*>& Camera::Enabled() {
    // Never destroyed: cameras of a scene torn down during static destruction still leave it.
    static auto* cameras = new std::vector<Camera*>();
    return *cameras;
}

// Guards the list against a dangling pointer; erasing a camera that has already left it does
// nothing.
Camera::~Camera() { std::erase(Enabled(), this); }

Camera* Camera::Main() { return MainOf(Scene::Current()); }

Camera* Camera::MainOf(const Scene& scene) {
    for (Camera* camera : Enabled()) {
        if (&camera->GetSceneObject().GetScene() == &scene) {
            return camera;
        }
    }
    return nullptr;
}

void Camera::OnEnable() { Enabled().push_back(this); }

void Camera::OnDisable() { std::erase(Enabled(), this); }

void Camera::SetOrthographicSize(float halfHeight) {
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!(halfHeight > 0.0F)) {
        throw std::invalid_argument("a camera's orthographic size must be positive");
    }
    orthographicSize_ = halfHeight;
}

WorldView Camera::ViewFor(float screenWidth, float screenHeight) const {
    return WorldView(GetTransform().Position().XY(), orthographicSize_, screenWidth, screenHeight);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ScreenToWorldPoint(screen, Input::ScreenSize()); }

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return WorldToScreenPoint(world, Input::ScreenSize()); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen, Vector2 screenSize) const {
    Vector2 world = ViewFor(screenSize.x, screenSize.y).ToWorld(screen.XY());
    // With the camera at z = -10, a screen z of 10 gives world z 0, and the reverse conversion
    // gives 0 - (-10) = 10 again.
    return {world.x, world.y, GetTransform().Position().z + screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world, Vector2 screenSize) const {
    Vector2 screen = ViewFor(screenSize.x, screenSize.y).ToScreen(world.XY());
    return {screen.x, screen.y, world.z - GetTransform().Position().z};
}

} // namespace engine
