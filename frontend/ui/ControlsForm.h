#pragma once

#include "engine/Handle.h"
#include "frontend/ui/Form.h"

class ConfigurationScene;
class ControlsSettingsForm;
class GamepadSettingsForm;
class KeyboardAndMouseSettingsForm;
class MobileSettingsForm;

namespace engine {
class Template;
}

// The control settings: the page of the active scheme over a preview scene whose bug the real
// controls steer. Edits are stored at once; leaving after one asks Save, Cancel or Reset.
class ControlsForm : public Form {
public:
    engine::Handle<MobileSettingsForm> mobileSettingsForm;
    engine::Handle<GamepadSettingsForm> gamepadSettingsForm;
    engine::Handle<KeyboardAndMouseSettingsForm> keyboardAndMouseSettingsForm;
    const engine::Template* prefScene = nullptr;

    std::string TypeName() const override { return "ControlsForm"; }
    // Back to where the form was opened from: the login outside a battle, else by the battle's state.
    void Close() override;
    // Arms the leave dialog at the first edit of a visit.
    void SetSettingsDirty();
    void SetTideCameraDistance(float distance);
    void ResetCurrentControlsSettings();
    void CloseAndProcessSettings(bool apply);

    // The warm-up or the round is on: what the settings analytics report as in battle.
    static bool IsInBattle();

    ConfigurationScene* Scene() const { return configurationScene.Get(); }
    ControlsSettingsForm* CurrentPage() const { return currentControlsSettingsForm.Get(); }

protected:
    void OnWillAppear() override;
    void OnWillHide() override;

private:
    void OnControlsTypeChanged();

    engine::Handle<ConfigurationScene> configurationScene;
    engine::Handle<ControlsSettingsForm> currentControlsSettingsForm;
};
