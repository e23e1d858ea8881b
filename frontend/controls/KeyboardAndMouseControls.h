#pragma once

#include "core/BattleControls.h"
#include "core/KeyboardAndMouseSettings.h"

// The keyboard-and-mouse scheme. It has no sources of its own: whoever holds it (the keyboard
// overlay in battle, the keyboard settings page) runs Poll once a frame.
class KeyboardAndMouseControls final : public BattleControls {
public:
    // The user record's current keyboard settings, or the defaults when it holds none.
    const ControlsSettings* Settings() const override;
    const KeyboardAndMouseSettings& KeyboardSettings() const;

    // One frame of keys and mouse into the outputs: the key sum as the move axis (not
    // normalised), the mouse's world point as the fire axis, Fire1 down and up for the weapon,
    // a release of Fire2 as a press and release of the first ability.
    void Poll();

private:
    // The last press of each fire button went to a button of the screen.
    bool fire1Taken = false;
    bool fire2Taken = false;
};
