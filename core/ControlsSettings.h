#pragma once

// Base of the control schemes' settings records.
class ControlsSettings {
public:
    virtual ~ControlsSettings() = default;

    // How far ahead of the bug the camera's look-ahead point sits.
    float CameraTideDistance() const { return cameraTideDistance; }
    void SetCameraTideDistance(float value) { cameraTideDistance = value; }

    template <class Self, class Visitor>
    static void JsonMembers(Self& self, Visitor& v) {
        v("CameraTideDistance", self.cameraTideDistance);
    }

protected:
    ControlsSettings() = default;
    ControlsSettings(const ControlsSettings&) = default;
    ControlsSettings& operator=(const ControlsSettings&) = default;

    float cameraTideDistance = 0.0F;
};
