#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {
class SceneObject;
}

class CameraLink;

// The camera rig's follow: after every other update it closes a share of the distance to the
// linked target each frame (frame time x defaultSpeed, at most all of it), at a fixed depth.
class CameraSettings : public engine::Component {
public:
    static constexpr float DefaultSpeed = 2.0F;
    static constexpr float DefaultZPosition = -1.0F;

    // The main scene's rig (Game::MainCamera), or null.
    static CameraSettings* Main() { return main_.Get(); }
    static void SetMain(CameraSettings* camera) { main_ = camera; }

    // Template values: the rig that is moved, the follow factor per second and the rig's depth.
    engine::Handle<engine::SceneObject> parent;
    float defaultSpeed = DefaultSpeed;
    float zPosition = DefaultZPosition;

    CameraLink* LinkTarget() const { return linkTarget_.Get(); }

    // The rig goes to (x, y, zPosition); the given z is ignored.
    void SetCameraPosition(engine::Vector3 position);
    void ResetCameraPosition() { SetCameraPosition({}); }
    // Follows `link` from now on; nothing when it already is the target. `setInstantly` first
    // jumps to the link's current target.
    void RegisterLinkObject(CameraLink* link, bool setInstantly);
    // Stops following, only when `link` is the target.
    void UnregisterLinkObject(CameraLink* link);
    void MoveToTargetInstantly();

protected:
    void LateUpdate() override;

private:
    engine::Handle<CameraLink> linkTarget_;
    static inline engine::Handle<CameraSettings> main_;
};
