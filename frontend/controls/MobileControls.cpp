/*
 * Forwards joystick and ability button events to the base scheme's move and fire outputs. Each
 * registered source has one link holding its address and listener ids, and those ids are what
 * later removes the listeners. The sources are not owned and their listeners capture this scheme,
 * so links must be cut while both sides are alive: by unregistering, by Deactivate, or at the
 * latest by the destructor.
 */
#include "frontend/controls/MobileControls.h"

#include "core/Exceptions.h"
#include "core/UserDataStorage.h"

#include <algorithm>

MobileControls::~MobileControls() { DisconnectAll(); }

const ControlsSettings* MobileControls::Settings() const {
    // Null when no storage is active; BattleMobileControlsUI then falls back to its layout
    // defaults.
    return UserDataStorage::IsActive() ? UserDataStorage::Instance().MobileSettings() : nullptr;
}

void MobileControls::Activate() {
    joysticks.clear();
    buttons.clear();
}

void MobileControls::Deactivate() {
    DisconnectAll();
    BattleControls::Deactivate();
}

void MobileControls::DisconnectAll() {
    for (const JoystickLink& link : joysticks) {
        Disconnect(link);
    }
    for (const ButtonLink& link : buttons) {
        link.button->Unsubscribe(link.ids);
    }
    // Emptied so that a second call, such as the destructor's after Deactivate, removes nothing
    // twice.
    joysticks.clear();
    buttons.clear();
}

bool MobileControls::HasJoystick(const IJoystickSource& joystick) const {
    return std::any_of(joysticks.begin(), joysticks.end(),
                       [&joystick](const JoystickLink& link) { return link.joystick == &joystick; });
}

void MobileControls::RegisterJoystick(IJoystickSource& joystick) {
    // A second link to the same joystick would deliver each of its events twice, so a duplicate
    // throws before anything is connected.
    if (HasJoystick(joystick)) {
        throw InvalidOperationException("Joystick is already added");
    }
    joysticks.push_back(Connect(joystick));
}

void MobileControls::UnregisterJoystick(IJoystickSource& joystick) {
    auto found = std::find_if(joysticks.begin(), joysticks.end(),
                              [&joystick](const JoystickLink& link) { return link.joystick == &joystick; });
    // An unknown joystick is ignored, so unregistering twice, or after DisconnectAll, does
    // nothing.
    if (found != joysticks.end()) {
        Disconnect(*found);
        joysticks.erase(found);
    }
}

void MobileControls::RegisterAbilityButton(IAbilityButtonSource& button) {
    auto found = std::find_if(buttons.begin(), buttons.end(),
                              [&button](const ButtonLink& link) { return link.button == &button; });
    if (found != buttons.end()) {
        throw InvalidOperationException("Button is already added");
    }
    // The button supplies its own cell id, so abilities share the fire outputs with the fire
    // joystick.
    auto ids = button.Subscribe([this](int cellId) { OnFireActionActivated(cellId); },
                                [this](int cellId) { OnFireActionDeactivate(cellId); });
    buttons.push_back({&button, ids});
}

void MobileControls::UnregisterAbilityButton(IAbilityButtonSource& button) {
    auto found = std::find_if(buttons.begin(), buttons.end(),
                              [&button](const ButtonLink& link) { return link.button == &button; });
    if (found != buttons.end()) {
        found->button->Unsubscribe(found->ids);
        buttons.erase(found);
    }
}

// The joystick's type is read once, here; it decides whether the three events reach the fire or
// the move outputs.
MobileControls::JoystickLink MobileControls::Connect(IJoystickSource& joystick) {
    JoystickLink link{&joystick};
    switch (joystick.Type()) {
    case JoystickType::Fire:
        link.axis = joystick.ChangeAxisEvent().AddListener(
            [this](int cellId, engine::Vector2 axis, float value) { OnFireAxisChanged(cellId, axis, value); });
        link.activated = joystick.ActivateEvent().AddListener([this](int cellId) { OnFireActionActivated(cellId); });
        link.deactivated =
            joystick.DeactivateEvent().AddListener([this](int cellId) { OnFireActionDeactivate(cellId); });
        break;
    case JoystickType::Move:
        link.axis = joystick.ChangeAxisEvent().AddListener(
            [this](int cellId, engine::Vector2 axis, float value) { OnMoveAxisChanged(cellId, axis, value); });
        link.activated = joystick.ActivateEvent().AddListener([this](int cellId) { OnMoveActionActivated(cellId); });
        link.deactivated =
            joystick.DeactivateEvent().AddListener([this](int cellId) { OnMoveActionDeactivate(cellId); });
        break;
    }
    return link;
}

void MobileControls::Disconnect(const JoystickLink& link) {
    // Connect sets the three ids together, so the axis id alone tells whether the link is
    // connected; a negative one has nothing to remove.
    if (link.axis >= 0) {
        link.joystick->ChangeAxisEvent().RemoveListener(link.axis);
        link.joystick->ActivateEvent().RemoveListener(link.activated);
        link.joystick->DeactivateEvent().RemoveListener(link.deactivated);
    }
}
