/*
 * Shows progress as an image fill and turns its crossings of 1 into events, with indicatorAlarm
 * remembering whether the last state was full.
 */
#include "frontend/controls/VirtualJoystickIndicator.h"

#include "engine/SceneObject.h"

void VirtualJoystickIndicator::OnEnable() {
    if (engine::Image* image = Indicator.Get()) {
        image->SetFillAmount(1.0F);
    }
}

void VirtualJoystickIndicator::RefreshIndicator(float progress) {
    if (engine::Image* image = Indicator.Get()) {
        image->GetSceneObject().SetActive(true);
        image->SetFillAmount(progress);
    }
    // The flag limits each event to the crossing: after a full state, progress 0.4, 0.8, 1.0
    // raises OnFillingStarted at 0.4, nothing at 0.8 and OnFillingEnded at 1.0.
    if (indicatorAlarm && progress < 1.0F) {
        indicatorAlarm = false;
        OnFillingStarted.Invoke();
    } else if (!indicatorAlarm && progress >= 1.0F) {
        indicatorAlarm = true;
        OnFillingEnded.Invoke();
    }
}

void VirtualJoystickIndicator::ResetIndicator() {
    indicatorAlarm = false;
    if (engine::Image* image = Indicator.Get()) {
        image->SetFillAmount(1.0F);
        image->GetSceneObject().SetActive(false);
    }
}
