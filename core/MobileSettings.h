/*
 * Holds the touch-control values with their defaults and lists them for JSON together with those
 * of ControlsSettings.
 */
#pragma once

#include "core/ControlsSettings.h"
#include "core/SVector2.h"

#include <memory>

// Settings of the touch controls.
class MobileSettings : public ControlsSettings {
public:
    bool IsLeftHandControl = false;
    SVector2 AbilityButtonPosition{-626.0F, -240.0F};
    float FireJoystickSize = 346.0F;
    float MoveJoystickSize = 346.0F;

    MobileSettings() = default;
    MobileSettings(const MobileSettings&) = default;
    MobileSettings& operator=(const MobileSettings&) = default;

    // A separate record with the same values; none for none.
    static std::unique_ptr<MobileSettings> Clone(const MobileSettings* other) {
        // Copies through the defaulted constructor, so a new member is carried over without a
        // change here.
        return other == nullptr ? nullptr : std::make_unique<MobileSettings>(*other);
    }

    template <class Self, class Visitor>
    static void JsonMembers(Self& self, Visitor& v) {
        v("IsLeftHandControl", self.IsLeftHandControl);
        v("AbilityButtonPosition", self.AbilityButtonPosition);
        v("FireJoystickSize", self.FireJoystickSize);
        v("MoveJoystickSize", self.MoveJoystickSize);
        // This class's JsonMembers hides the base one, so without this call the base values would
        // be left out.
        ControlsSettings::JsonMembers(self, v);
    }
};
