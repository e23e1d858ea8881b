#include "frontend/controls/KeyboardAndMouseControls.h"

#include "core/UserDataStorage.h"
#include "engine/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/world/Camera.h"

#include <cmath>
#include <utility>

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
        OnMoveActionDeactivate(0);
    }
    if (const engine::Camera* camera = engine::Camera::Main()) {
        const engine::Vector2 mouse = engine::Input::MousePosition();
        const engine::Vector3 world = camera->ScreenToWorldPoint(engine::Vector3{mouse.x, mouse.y, 0.0F});
        OnFireAxisChanged(0, {world.x, world.y}, 1.0F);
    }
    // A press that a button of the screen takes (the exit button lies in the aiming area) is the
    // button's, and so is its release; so is a press made while a dialog blocks the controls,
    // whose release must not fire once the dialog has gone.
    for (auto [button, taken] : {std::pair{settings.Fire1, &fire1Taken}, std::pair{settings.Fire2, &fire2Taken}}) {
        if (engine::Input::GetMouseButtonDown(button)) {
            engine::EventSystem* events = engine::EventSystem::Current();
            *taken = BattleControls::InputBlocked() ||
                     (events != nullptr && events->TakesPressAt(engine::Input::MousePosition()));
        }
    }
    if (engine::Input::GetMouseButtonDown(settings.Fire1) && !fire1Taken) {
        OnFireActionActivated(0);
    }
    if (engine::Input::GetMouseButtonUp(settings.Fire1) && !std::exchange(fire1Taken, false)) {
        OnFireActionDeactivate(0);
    }
    if (engine::Input::GetMouseButtonUp(settings.Fire2) && !std::exchange(fire2Taken, false)) {
        OnFireActionActivated(1);
        OnFireActionDeactivate(1);
    }
}
