#pragma once

#include "core/MobileSettings.h"
#include "engine/Handle.h"
#include "frontend/controls/AbilitiesFun.h"
#include "frontend/controls/BattleControlsUI.h"
#include "frontend/controls/VirtualJoystickResizer.h"

#include <optional>

class MobileControls;

// The touch overlay: per hand side a move and a fire joystick and an ability fan. Both sides are
// registered with the touch scheme; only the visible one can be touched.
class BattleMobileControlsUI : public BattleControlsUI {
public:
    engine::Handle<engine::SceneObject> RightHandControlsPanel;
    engine::Handle<engine::SceneObject> LeftHandControlsPanel;
    engine::Handle<VirtualJoystickResizer> RightHandMoveJoystick;
    engine::Handle<VirtualJoystickResizer> RightHandFireJoystick;
    engine::Handle<VirtualJoystickResizer> LeftHandMoveJoystick;
    engine::Handle<VirtualJoystickResizer> LeftHandFireJoystick;
    engine::Handle<AbilitiesFun> RightHandAbilitiesFun;
    engine::Handle<AbilitiesFun> LeftHandAbilitiesFun;

    void Activate(IPlayerEnvironmentProvider& environment) override;
    void Deactivate() override;
    void Refill() override;

    const MobileSettings& DefaultSettings();

protected:
    void Awake() override;

private:
    static MobileControls* ActiveTouchScheme();

    std::optional<MobileSettings> defaultSettings;
};
