#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

#include <functional>

namespace engine {
class SceneObject;
class Transform;
} // namespace engine

// Offers the main camera a point to follow: the look-ahead point in front of the local bug (its
// skin's camera point), or the link's own object without one.
class CameraLink : public engine::Component {
public:
    // Where SetTargetInitialPosition reads the active control scheme's tide distance; by default
    // the stored settings of the user's control scheme (0 for the gamepad or no scheme).
    static void SetTideDistanceSource(std::function<float()> source);
    static float TideDistance();

    void SetTarget(engine::SceneObject* tidePoint) { tidePoint_ = tidePoint; }
    engine::SceneObject* TidePoint() const { return tidePoint_.Get(); }

    // Registers with the main camera; when instantly, the camera jumps to the point first and the
    // point then moves to the scheme's distance.
    void LinkCamera(bool instantly);
    void UnlinkCamera();
    void MoveToTargetInstantly();
    void SwitchTarget(float value) { SetTideCameraObjectPosition(value); }
    // The tide point's local y becomes `distance` (x and z kept).
    void SetTideCameraObjectPosition(float distance);
    void SetTargetInitialPosition() { SetTideCameraObjectPosition(TideDistance()); }
    // The tide point, or this link's own transform without one.
    engine::Transform& GetCurrentTarget() const;

private:
    engine::Handle<engine::SceneObject> tidePoint_;
};
