#pragma once

#include "weapons/objects/ArmoryObject.h"

// A straight rocket: splashes where it touches an obstacle or a player, or at the end of its
// flight, and always broadcasts its end.
class SimpleRocket : public ArmoryObject {
public:
    void Activate(PoolObject<ArmoryObjectData>* data) override;
    void Deactivate() override;
    bool UpdateState() override;

protected:
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};
