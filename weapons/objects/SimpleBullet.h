#pragma once

#include "weapons/objects/ArmoryObject.h"

// A straight bullet (machine gun, sniper rifle, turret): stops at its planned end point or at an
// obstacle on each client by itself; a player hit ends it with a broadcast Interaction.
class SimpleBullet : public ArmoryObject {
public:
    void Activate(PoolObject<ArmoryObjectData>* data) override;
    void Deactivate() override;
    bool UpdateState() override;
    void FillState() override;

protected:
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};
