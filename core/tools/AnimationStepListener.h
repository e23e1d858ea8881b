#pragma once

#include "core/tools/KestuEvent.h"
#include "engine/Component.h"

// Raises OnTargetStep when an animation completes the chosen step.
class AnimationStepListener : public engine::Component {
public:
    int TargetStep = 0;
    KestuEventVoid OnTargetStep;

    void OnStepComplete(int step);
};
