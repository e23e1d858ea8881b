/*
 * Readies the battle as the screen starts to appear: flags it as loaded, resets the camera and
 * activates the body list and the timer, skipping whichever is absent.
 */
#include "frontend/ui/SelectBodyForm.h"

#include "battle/GameManager.h"
#include "battle/camera/CameraSettings.h"

void SelectBodyForm::OnWillAppear() {
    Form::OnWillAppear();
    // From the start of the fade-in the battle may leave its None state.
    if (::GameManager* battle = ::GameManager::Instance()) {
        battle->IsBattleLoaded = true;
    }
    if (CameraSettings* camera = CameraSettings::Main()) {
        camera->ResetCameraPosition();
    }
    if (BodiesSelect) {
        BodiesSelect->Activate();
    }
    if (timer) {
        timer->Activate();
    }
}

// Undoes just the two activations; IsBattleLoaded stays set.
void SelectBodyForm::OnWillHide() {
    Form::OnWillHide();
    if (BodiesSelect) {
        BodiesSelect->Deactivate();
    }
    if (timer) {
        timer->Deactivate();
    }
}
