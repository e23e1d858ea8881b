#pragma once

#include "weapons/objects/ArmoryObject.h"

// An acid shot: a hit ends the victim's earlier acid burns, deals Power, lays an acid burn,
// slows the victim and ends with a broadcast Interaction.
class AcidBullet : public ArmoryObject {
public:
    std::int32_t afterEffectArmoryId = 12;

    void Activate(PoolObject<ArmoryObjectData>* data) override;
    void Deactivate() override;
    bool UpdateState() override;

protected:
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};
