/*
 * Forwards a completed animation step to OnTargetStep only when its number equals TargetStep.
 */
#include "core/tools/AnimationStepListener.h"

void AnimationStepListener::OnStepComplete(int step) {
    if (step == TargetStep) {
        OnTargetStep.Invoke();
    }
}
