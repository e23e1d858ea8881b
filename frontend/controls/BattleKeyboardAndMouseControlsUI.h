#pragma once

#include "frontend/controls/BattleControlsUI.h"
#include "frontend/controls/KeyboardAndMouseControls.h"

// The keyboard-and-mouse overlay: shows nothing and polls keys and mouse each frame.
class BattleKeyboardAndMouseControlsUI : public BattleControlsUI {
public:
    void Activate(IPlayerEnvironmentProvider& environment) override;
    void Deactivate() override;
    KeyboardAndMouseControls* Controls() const { return controls; }

protected:
    void Update() override;

private:
    KeyboardAndMouseControls* controls = nullptr;
};
