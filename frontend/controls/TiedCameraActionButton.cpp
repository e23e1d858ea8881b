/*
 * Colours the two images as a pair: Crosshair gives TiedToCrosshair ActiveColor and TiedToBug
 * DisabledColor, Simple does the reverse, and a value outside these two changes nothing.
 */
#include "frontend/controls/TiedCameraActionButton.h"

void TiedCameraActionButton::Refresh(CameraTideType cameraTideType) {
    if (cameraTideType != CameraTideType::Simple && cameraTideType != CameraTideType::Crosshair) {
        return;
    }
    const bool crosshair = cameraTideType == CameraTideType::Crosshair;
    if (engine::Image* image = TiedToCrosshair.Get()) {
        image->SetColor(crosshair ? ActiveColor : DisabledColor);
    }
    if (engine::Image* image = TiedToBug.Get()) {
        image->SetColor(crosshair ? DisabledColor : ActiveColor);
    }
}
