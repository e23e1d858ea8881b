#pragma once

#include "core/ControlsSettings.h"

// Settings of the keyboard and mouse controls (key codes of the engine, mouse button indices).
class KeyboardAndMouseSettings : public ControlsSettings {
public:
    float HeadRotationSpeed = 1.3F;
    int KeyUp = 119;    // W
    int KeyDown = 115;  // S
    int KeyLeft = 97;   // A
    int KeyRight = 100; // D
    int Fire1 = 0;
    int Fire2 = 1;

    KeyboardAndMouseSettings() = default;
    KeyboardAndMouseSettings(const KeyboardAndMouseSettings&) = default;
    KeyboardAndMouseSettings& operator=(const KeyboardAndMouseSettings&) = default;

    template <class Self, class Visitor>
    static void JsonMembers(Self& self, Visitor& v) {
        v("HeadRotationSpeed", self.HeadRotationSpeed);
        v("KeyUp", self.KeyUp);
        v("KeyDown", self.KeyDown);
        v("KeyLeft", self.KeyLeft);
        v("KeyRight", self.KeyRight);
        v("Fire1", self.Fire1);
        v("Fire2", self.Fire2);
        ControlsSettings::JsonMembers(self, v);
    }
};
