#pragma once

#include "engine/Component.h"

class IMountedArmory;

// The aim marker under a bug's weapon.
class Crosshair final : public engine::Component {
public:
    // Placed at the armory's range ahead of its muzzle; shown for the device owner's bug.
    void Activate(IMountedArmory* armory, bool isMe);
    // The fire control of the weapon's cell was pressed or released.
    void IsFireActive(bool value);

private:
    bool isMe_ = false;
};
