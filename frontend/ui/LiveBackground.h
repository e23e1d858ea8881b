#pragma once

#include "engine/Math.h"
#include "frontend/ui/Form.h"

namespace engine {
class Transform;
}

// The menu background: its picture follows the device's tilt on x, relative to the attitude the
// device had when the background was made, and never strays farther than `clampDistance`.
class LiveBackground : public Form {
public:
    engine::Transform* background = nullptr;
    float offset = 200.0F;
    float offsetSpeed = 5.0F;
    float clampDistance = 50.0F;
    engine::Vector2 startPosition;
    // Layout data that the follow does not read.
    float moveDistance = 0.0F;
    // The calibration: the inverse of the rotation taking (0, 0, -1) onto the acceleration read at
    // calibration (only a rotation, so a quaternion carries all of it).
    engine::Quaternion baseMatrix = engine::Quaternion::Identity();

    std::string TypeName() const override { return "LiveBackground"; }

    // Takes the current attitude as neutral. A zero or non-finite reading (no accelerometer) has
    // no attitude to take: the calibration stays the identity.
    void Calibrate();
    // The device acceleration seen through the calibration.
    engine::Vector3 AdjustedAccelerometer() const;

protected:
    void Awake() override;
    void Update() override;
};
