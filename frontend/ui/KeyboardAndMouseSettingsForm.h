#pragma once

#include "core/KeyboardAndMouseSettings.h"
#include "engine/Handle.h"
#include "frontend/ui/ControlsSettingsForm.h"

#include <string>
#include <vector>

class KeyboardAndMouseControls;

namespace engine {
class Text;
}

// Shows the keys and drives the preview bug by polling the keyboard scheme while shown.
class KeyboardAndMouseSettingsForm final : public ControlsSettingsForm {
public:
    struct LegendRow {
        std::string key;   // the caption's text key
        std::string input; // the key or button that does it
    };

    // The value texts of the legend, filled on Activate in the order of Legend().
    std::vector<engine::Handle<engine::Text>> legendValues;

    void Activate() override;
    void Deactivate() override;

    // What each control is, by the settings' key codes and mouse buttons.
    static std::vector<LegendRow> Legend(const KeyboardAndMouseSettings& settings);
    static std::string KeyName(int keyCode);
    static std::string MouseButtonName(int button);

    KeyboardAndMouseControls* Controls() const { return controls; }

protected:
    void Update() override;

private:
    KeyboardAndMouseControls* controls = nullptr;
};
