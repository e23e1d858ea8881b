#pragma once

#include "weapons/effects/AnimationCurve.h"
#include "weapons/objects/FadingObject.h"

// A flame puff moved by its transform: grows along `Size`, lays one fire burn per victim and owner,
// and fades by itself on each client (it never sends an end).
class FireBullet : public FadingObject {
public:
    AnimationCurve Size;
    std::int32_t afterEffectArmoryId = 11;

    void Activate(PoolObject<ArmoryObjectData>* data) override;
    void Deactivate() override;

protected:
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    // The flight: along the aim while its lifetime runs, then the fade.
    void StepIdle() override;
    void OnFadedOut() override { Deactivate(); }

private:
    void SetTransform(float progress);
};
