#pragma once

#include "engine/Component.h"
#include "engine/physics/PhysicsWorld.h"

#include <cstdint>

namespace engine {
class LineRenderer;
}

class IMountedArmory;

// The aim marker under a bug's weapon, with an optional laser from the muzzle that stops at the
// first thing it meets on `impactLayers`.
class Crosshair final : public engine::Component {
public:
    std::uint32_t impactLayers = 0;
    engine::LineRenderer* laser = nullptr;
    // Shown only while the weapon fires.
    bool showOnShot = false;
    float armoryInitialDistance = 0.0F;
    float armoryBulletStartPosition = 0.0F;
    bool isLaserActive = false;
    bool isMe = false;
    engine::RaycastHit2D raycastHit2D;

    // Placed at the armory's range ahead of its muzzle; shown for the device owner's bug unless
    // it waits for shots. No armory: nothing moves.
    void Activate(IMountedArmory* armory, bool isMe);
    // The fire control of the weapon's cell was pressed or released.
    void IsFireActive(bool value);

protected:
    // While the laser is on: the marker and the laser's end follow the first hit within range.
    void Update() override;

private:
    void SetLaserVisible(bool visible);
};
