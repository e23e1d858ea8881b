#pragma once

#include "network/ObjectId.h"

class ArmoryObjectData;
template <class T>
class PoolObject;

// What a mounted weapon or ability sees of its player, in slot order.
class IPlayerArmoryProvider {
public:
    virtual ~IPlayerArmoryProvider() = default;

    virtual const ObjectId& Id() const = 0;
    // Raises the player's shoot event, then registers the shot as this client's own.
    virtual void ArmoryShoot(PoolObject<ArmoryObjectData>* shot) = 0;
    // Stops steering the player (the self-destruct).
    virtual void UnbindControls() = 0;
};
