/*
 * Turns the control type kept in the user record into a live scheme object. A request to change
 * the type only writes the record; the storage listener then runs SwitchControls, which replaces
 * the scheme and notifies subscribers. Start-up takes the same route, so the first scheme also
 * comes from that listener. The destructor detaches from the storage before it stops the scheme.
 */
#include "frontend/controls/ControlsManager.h"

#include "core/Exceptions.h"
#include "core/UserDataStorage.h"
#include "engine/Input.h"
#include "engine/Trace.h"
#include "frontend/controls/GamepadControls.h"
#include "frontend/controls/KeyboardAndMouseControls.h"
#include "frontend/controls/MobileControls.h"

#include <cmath>
#include <utility>

namespace {

const char* TypeName(PlayerControlsType type) {
    switch (type) {
    case PlayerControlsType::VirtualJoystick:
        return "VirtualJoystick";
    case PlayerControlsType::Gamepad:
        return "Gamepad";
    case PlayerControlsType::KeyboardAndMouse:
        return "KeyboardAndMouse";
    case PlayerControlsType::None:
        break;
    }
    return "None";
}

// An unset type falls through to touch, matching the overlay that BattleControlsUIHolder picks for
// it.
std::unique_ptr<BattleControls> CreateControls(PlayerControlsType type) {
    switch (type) {
    case PlayerControlsType::KeyboardAndMouse:
        return std::make_unique<KeyboardAndMouseControls>();
    case PlayerControlsType::Gamepad:
        return std::make_unique<GamepadControls>();
    case PlayerControlsType::None:
    case PlayerControlsType::VirtualJoystick:
        break;
    }
    return std::make_unique<MobileControls>();
}

} // namespace

ControlsManager& ControlsManager::Activate() {
    if (Instance() != nullptr) {
        throw InvalidOperationException("ControlsManager is already active.");
    }
    ControlsManager& manager = Install(std::make_unique<ControlsManager>(), "ControlsManager", " is already active.");
    // Runs once the manager is installed, so code reached from the first switch can find it
    // through Instance().
    manager.Initialize();
    return manager;
}

ControlsManager::~ControlsManager() {
    // The storage may be gone before the manager, hence the IsActive check; while it exists, the
    // listener capturing this object must be removed.
    if (subscribed_ && UserDataStorage::IsActive()) {
        UserDataStorage::Instance().Unsubscribe(this);
    }
    if (currentControls_) {
        currentControls_->Deactivate();
    }
    if (IPlayerControls::Current() == this) {
        IPlayerControls::SetCurrent(nullptr);
    }
}

void ControlsManager::Initialize() {
    IPlayerControls::SetCurrent(this);
    if (UserDataStorage::Instance().PlayerControlsType() == PlayerControlsType::None) {
        // A computer without a touch screen could neither move and aim at once nor leave the
        // touch scheme.
        const PlayerControlsType first = engine::Input::HasTouchScreen() ? PlayerControlsType::VirtualJoystick
                                                                         : PlayerControlsType::KeyboardAndMouse;
        // Stored before subscribing, so the first notification already reads a real type and
        // builds one scheme instead of two.
        UserDataStorage::Change([first](UserDataImp& data) { data.SetPlayerControlsType(first); });
    }
    subscribed_ = true;
    UserDataStorage::Instance().Subscribe(this, [this] { SwitchControls(); });
}

void ControlsManager::SwitchControls() {
    const PlayerControlsType stored = ControlsType();
    // The storage listener carries no detail of what changed, so a notification with the type
    // unchanged must leave the running scheme and its registrations alone.
    if (currentControls_ && currentControlsType_ == stored) {
        return;
    }
    if (currentControls_) {
        currentControls_->Deactivate();
    }
    // The old scheme stays alive until every listener has moved to the new one.
    std::unique_ptr<BattleControls> replaced = std::move(currentControls_);
    currentControls_ = CreateControls(stored);
    currentControls_->Activate();
    // Type and scheme are both in place before the notification, since listeners call ControlsType
    // and CurrentControls from it.
    currentControlsType_ = stored;
    engine::Trace::Write("controls_switched", {{"type", TypeName(stored)}});
    stateChanged_.Notify();
}

// The listener runs at once as well as on later switches, so a late subscriber needs no separate
// first call.
void ControlsManager::Subscribe(const void* owner, Listener listener) { stateChanged_.AddAndCall(owner, listener); }

void ControlsManager::Unsubscribe(const void* owner) { stateChanged_.Remove(owner); }

PlayerControlsType ControlsManager::ControlsType() const { return UserDataStorage::Instance().PlayerControlsType(); }

BattleControls& ControlsManager::CurrentControls() {
    if (!currentControls_) {
        throw InvalidOperationException("No active controls selected");
    }
    return *currentControls_;
}

const ControlsSettings* ControlsManager::GetControlsSettings() const {
    if (!currentControls_) {
        throw InvalidOperationException("No active controls selected");
    }
    return currentControls_->Settings();
}

float ControlsManager::CameraTideDistance() const {
    const ControlsSettings* settings = currentControls_ ? currentControls_->Settings() : nullptr;
    const float distance = settings != nullptr ? settings->CameraTideDistance() : 0.0F;
    // A scheme without settings, and a stored distance that is NaN or infinite, both give 0.
    return std::isfinite(distance) ? distance : 0.0F;
}

void ControlsManager::SetControlsType(PlayerControlsType controlsType) {
    UserDataStorage::Change([controlsType](UserDataImp& data) { data.SetPlayerControlsType(controlsType); });
}

void ControlsManager::Update() {
    if (currentControls_) {
        currentControls_->Update();
    }
}
