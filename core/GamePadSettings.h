#pragma once

#include "core/ControlsSettings.h"

// Settings of the game-pad controls: nothing of its own yet.
class GamePadSettings : public ControlsSettings {
public:
    GamePadSettings() = default;
    GamePadSettings(const GamePadSettings&) = default;
    GamePadSettings& operator=(const GamePadSettings&) = default;

    template <class Self, class Visitor>
    static void JsonMembers(Self& self, Visitor& v) {
        ControlsSettings::JsonMembers(self, v);
    }
};
