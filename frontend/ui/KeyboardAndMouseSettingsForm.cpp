/*
 * Shows the key bindings and polls the keyboard controls while the page is active. Activate looks
 * up the live controls and refreshes the legend, Update polls them, and Deactivate drops the
 * pointer, which the page does not own.
 */
#include "frontend/ui/KeyboardAndMouseSettingsForm.h"

#include "engine/ui/Text.h"
#include "frontend/controls/ControlsManager.h"
#include "frontend/controls/KeyboardAndMouseControls.h"

#include <cctype>
#include <cstdio>

namespace {

// A code the legend has no name for, as "#<code>".
std::string Numbered(int code) {
    // Sixteen bytes suffice for a 32-bit int: "#-2147483648" takes 13 with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "#%d", code);
    return text;
}

} // namespace

std::string KeyboardAndMouseSettingsForm::KeyName(int keyCode) {
    // Letters come first because they also fall in the printable range below: 'w' gives "W", '1'
    // stays "1", and code 10 gives "#10".
    if (keyCode >= 'a' && keyCode <= 'z') {
        return std::string(1, static_cast<char>(std::toupper(keyCode)));
    }
    if (keyCode > ' ' && keyCode < 127) {
        return std::string(1, static_cast<char>(keyCode));
    }
    if (keyCode == ' ') {
        return "Space";
    }
    return Numbered(keyCode);
}

std::string KeyboardAndMouseSettingsForm::MouseButtonName(int button) {
    switch (button) {
    case 0:
        return "LMB";
    case 1:
        return "RMB";
    case 2:
        return "MMB";
    default:
        return Numbered(button);
    }
}

std::vector<KeyboardAndMouseSettingsForm::LegendRow>
KeyboardAndMouseSettingsForm::Legend(const KeyboardAndMouseSettings& settings) {
    // The row order is fixed, as the page's texts are matched to it by index. Aim is always the
    // mouse and reads no setting.
    return {{"controls_key_up", KeyName(settings.KeyUp)},
            {"controls_key_down", KeyName(settings.KeyDown)},
            {"controls_key_left", KeyName(settings.KeyLeft)},
            {"controls_key_right", KeyName(settings.KeyRight)},
            {"controls_key_aim", "Mouse"},
            {"controls_key_fire", MouseButtonName(settings.Fire1)},
            {"controls_key_ability", MouseButtonName(settings.Fire2)}};
}

void KeyboardAndMouseSettingsForm::Activate() {
    ControlsManager* manager = ControlsManager::Instance();
    // HasControls is asked first because CurrentControls returns a reference and cannot report
    // absence. Under another scheme the cast gives null and the legend keeps its texts.
    controls = manager != nullptr && manager->HasControls()
                   ? dynamic_cast<KeyboardAndMouseControls*>(&manager->CurrentControls())
                   : nullptr;
    if (controls != nullptr) {
        const std::vector<LegendRow> rows = Legend(controls->KeyboardSettings());
        for (std::size_t i = 0; i < rows.size() && i < legendValues.size(); ++i) {
            if (engine::Text* value = legendValues[i].Get()) {
                value->SetText(rows[i].input);
            }
        }
    }
    ControlsSettingsForm::Activate();
}

void KeyboardAndMouseSettingsForm::Deactivate() {
    // Cleared so that Update cannot poll controls that may since have been replaced.
    controls = nullptr;
    ControlsSettingsForm::Deactivate();
}

void KeyboardAndMouseSettingsForm::Update() {
    if (controls != nullptr) {
        controls->Poll();
    }
}
