#pragma once

#include "core/BattleControls.h"
#include "frontend/controls/IAbilityButtonSource.h"
#include "frontend/controls/IJoystickSource.h"

#include <utility>
#include <vector>

// The touch scheme: on-screen joysticks and ability-fan buttons register here and their events
// are routed to the outputs by the joystick's type.
class MobileControls final : public BattleControls {
public:
    ~MobileControls() override;

    // The user record's current touch settings, or none when it holds none.
    const ControlsSettings* Settings() const override;
    void Activate() override;
    void Deactivate() override;

    // Throws "Joystick is already added" for a joystick that is registered.
    void RegisterJoystick(IJoystickSource& joystick);
    void UnregisterJoystick(IJoystickSource& joystick);
    // Throws "Button is already added" for a button that is registered.
    void RegisterAbilityButton(IAbilityButtonSource& button);
    void UnregisterAbilityButton(IAbilityButtonSource& button);

    std::size_t JoystickCount() const { return joysticks.size(); }
    std::size_t ButtonCount() const { return buttons.size(); }
    bool HasJoystick(const IJoystickSource& joystick) const;
    // The registered sources in registration order.
    const IJoystickSource* JoystickAt(std::size_t index) const { return joysticks.at(index).joystick; }
    const IAbilityButtonSource* ButtonAt(std::size_t index) const { return buttons.at(index).button; }

private:
    struct JoystickLink {
        IJoystickSource* joystick;
        int axis = -1;
        int activated = -1;
        int deactivated = -1;
    };
    struct ButtonLink {
        IAbilityButtonSource* button;
        std::pair<int, int> ids;
    };

    JoystickLink Connect(IJoystickSource& joystick);
    static void Disconnect(const JoystickLink& link);
    void DisconnectAll();

    std::vector<JoystickLink> joysticks;
    std::vector<ButtonLink> buttons;
};
