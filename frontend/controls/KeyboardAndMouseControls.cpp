/*
 * Samples held keys, the mouse position and the mouse buttons once per Poll and passes them on as
 * move, aim and fire calls of the base scheme. Settings are looked up on each call, so a changed
 * key binding takes effect at the next poll without rebuilding the scheme.
 */
#include "frontend/controls/KeyboardAndMouseControls.h"

#include "core/UserDataStorage.h"
#include "engine/Input.h"
#include "engine/world/Camera.h"

#include <cmath>

namespace {

const KeyboardAndMouseSettings& Defaults() {
    static const KeyboardAndMouseSettings defaults;
    return defaults;
}

// A stored key code that names no key never reads as held.
bool Held(int keyCode) { return keyCode > 0 && engine::Input::GetKey(static_cast<engine::KeyCode>(keyCode)); }

} // namespace

const ControlsSettings* KeyboardAndMouseControls::Settings() const { return &KeyboardSettings(); }

const KeyboardAndMouseSettings& KeyboardAndMouseControls::KeyboardSettings() const {
    return UserDataStorage::IsActive() ? UserDataStorage::Instance().KeyboardAndMouseSettingsOrDefault() : Defaults();
}

void KeyboardAndMouseControls::Poll() {
    const KeyboardAndMouseSettings& settings = KeyboardSettings();
    engine::Vector2 sum;
    // Opposite keys do not cancel: up wins over down and left over right. Up with right gives (1,
    // 1), whose length is about 1.41.
    if (Held(settings.KeyUp)) {
        sum.y += 1.0F;
    } else if (Held(settings.KeyDown)) {
        sum.y -= 1.0F;
    }
    if (Held(settings.KeyLeft)) {
        sum.x -= 1.0F;
    } else if (Held(settings.KeyRight)) {
        sum.x += 1.0F;
    }
    if (sum.x != 0.0F || sum.y != 0.0F) {
        // A stored speed that is not a number would reach the player's force.
        const float speed =
            std::isfinite(settings.HeadRotationSpeed) ? settings.HeadRotationSpeed : Defaults().HeadRotationSpeed;
        OnMoveAxisChanged(0, sum, speed);
    } else {
        // Sent on every frame without a movement key, not just on the release.
        OnMoveActionDeactivate(0);
    }
    // Aim goes out before the buttons are read, so a press in this frame follows the current aim;
    // without a main camera the aim is left out.
    if (const engine::Camera* camera = engine::Camera::Main()) {
        const engine::Vector2 mouse = engine::Input::MousePosition();
        const engine::Vector3 world = camera->ScreenToWorldPoint(engine::Vector3{mouse.x, mouse.y, 0.0F});
        OnFireAxisChanged(0, {world.x, world.y}, 1.0F);
    }
    if (engine::Input::GetMouseButtonDown(settings.Fire1)) {
        OnFireActionActivated(0);
    }
    if (engine::Input::GetMouseButtonUp(settings.Fire1)) {
        OnFireActionDeactivate(0);
    }
    if (engine::Input::GetMouseButtonUp(settings.Fire2)) {
        OnFireActionActivated(1);
        OnFireActionDeactivate(1);
    }
}
