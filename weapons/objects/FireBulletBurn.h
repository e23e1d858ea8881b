#pragma once

#include "weapons/objects/FadingObject.h"

#include <array>

// A fire burn on its victim: ticks harder while a flame puff of another player touches it (and is
// renewed then), softer otherwise, and fades once its time runs out.
class FireBulletBurn : public BurnObject {
public:
    float fireBulletCheckRadius = 1.0F;

protected:
    void ReadStats() override;
    // The first tick comes at once.
    void OnStart() override;
    void Tick(IPlayerEnvironmentProvider& victim) override;

private:
    bool InFlames();

    std::array<engine::Collider2D*, 5> effectors{};
    float repeatTime = 0.0F;
    float additionalRepeatTime = 0.0F;
    float damage = 0.0F;
    float additionalDamage = 0.0F;
};
