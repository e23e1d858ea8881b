#pragma once

#include "weapons/effects/AnimationCurve.h"
#include "weapons/objects/ArmoryObject.h"

#include <vector>

// A salvo rocket on a curled path: flies through everything and splashes at the end of its flight.
class CurlyRocket : public ArmoryObject {
public:
    struct MovementAddition {
        float Radius = 0.0F;
        // Degrees per unit of flight progress.
        float Speed = 0.0F;
        // Degrees.
        float Shift = 0.0F;
    };
    struct MovementAdditionPath {
        std::vector<MovementAddition> path;
    };

    // The visible child's scale over the flight.
    AnimationCurve Curve;
    std::vector<MovementAdditionPath> paths;

    void Activate(PoolObject<ArmoryObjectData>* data) override;
    void Deactivate() override;
    bool UpdateState() override;
    bool AcceptsRecord(const ArmoryObjectData& shot) const override;

    // The position at the flight's progress (the argument is not read).
    engine::Vector2 GetPositionByProgress(float progress) const;
    const std::vector<MovementAddition>& ChosenPath() const { return chosenPath; }

private:
    std::vector<MovementAddition> chosenPath;
    engine::Vector2 lastPosition;
    engine::Vector2 initialScale{1.0F, 1.0F};
};
