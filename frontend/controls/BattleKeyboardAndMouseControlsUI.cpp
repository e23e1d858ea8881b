/*
 * Looks up the keyboard scheme when shown and feeds it once a frame until hidden; under another
 * scheme the cast yields null and Update does nothing.
 */
#include "frontend/controls/BattleKeyboardAndMouseControlsUI.h"

#include "frontend/controls/ControlsManager.h"

void BattleKeyboardAndMouseControlsUI::Activate(IPlayerEnvironmentProvider& player) {
    ControlsManager* manager = ControlsManager::Instance();
    controls = manager != nullptr && manager->HasControls()
                   ? dynamic_cast<KeyboardAndMouseControls*>(&manager->CurrentControls())
                   : nullptr;
    BattleControlsUI::Activate(player);
}

void BattleKeyboardAndMouseControlsUI::Deactivate() {
    // The manager owns the scheme, so the pointer must not outlast this activation.
    controls = nullptr;
    BattleControlsUI::Deactivate();
}

void BattleKeyboardAndMouseControlsUI::Update() {
    if (controls != nullptr) {
        controls->Poll();
    }
}
