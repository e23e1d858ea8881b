#pragma once

#include "core/MobileSettings.h"
#include "engine/Handle.h"
#include "engine/ui/Slider.h"
#include "frontend/controls/JoystickType.h"
#include "frontend/controls/TiedCameraActionButton.h"
#include "frontend/controls/VirtualJoystickResizer.h"
#include "frontend/ui/ControlsSettingsForm.h"
#include "frontend/ui/CustomButton.h"
#include "frontend/ui/SkillButtonDragger.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

class ControlsForm;

// The touch page: joystick sizes, the fan's place, the hand side and the camera's tie distance.
// Every edit is stored at once and logged for the analytics of a Save.
class MobileSettingsForm final : public ControlsSettingsForm {
public:
    using ChangedSetting = std::pair<std::string, nlohmann::ordered_json>;

    engine::Handle<ControlsForm> form;
    engine::Handle<engine::Slider> sliderTiedCameraDistance;
    engine::Handle<CustomButton> btnSwapHands;
    engine::Handle<TiedCameraActionButton> tiedCameraButton;
    engine::Handle<engine::SceneObject> RightHandControlsPanel;
    engine::Handle<engine::SceneObject> LeftHandControlsPanel;
    engine::Handle<VirtualJoystickResizer> RightHandMoveJoystick;
    engine::Handle<VirtualJoystickResizer> RightHandFireJoystick;
    engine::Handle<VirtualJoystickResizer> LeftHandMoveJoystick;
    engine::Handle<VirtualJoystickResizer> LeftHandFireJoystick;
    engine::Handle<SkillButtonDragger> RightHandAbilitiesFun;
    engine::Handle<SkillButtonDragger> LeftHandAbilitiesFun;

    void Activate() override;
    void Deactivate() override;
    void ResetControls() override;
    void ApplyControls() override;
    void UndoControls() override;

    void SetVirtualJoystickSize(JoystickType joystickType, float value);
    // The position as the right hand's fan has it (the left side shows it mirrored).
    void SetAbilityButtonPosition(engine::Vector2 position);
    void SwitchHands();
    void SwitchCameraTideDistance(float distance);
    void OnChanged();

    // The right-hand layout: the defaults that Reset restores.
    const MobileSettings& DefaultSettings();
    const std::vector<ChangedSetting>& ChangedSettings() const { return changedSettings; }
    // "X: {0:F0}, Y: {1:F0}": whole numbers, halves away from zero.
    static std::string FormatPosition(engine::Vector2 position);

private:
    void Log(const std::string& key, nlohmann::ordered_json value);
    void MarkDirty();
    bool TouchSchemeActive() const;
    void SetJoysticksRegistered(bool registered);

    std::optional<MobileSettings> defaultSettings;
    MobileSettings initialSettings;
    std::vector<ChangedSetting> changedSettings;
    int sliderListener = -1;
    bool active = false;
};
