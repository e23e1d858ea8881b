/*
 * Shows one body's name and three stat bars, and passes a press on to the callback given at
 * initialization.
 */
#include "frontend/ui/BodiesSelectSlotView.h"

#include "frontend/ui/LanguageManager.h"

void BodiesSelectSlotView::Initialize(const std::string& typeName, float health, float damage, float speed,
                                      std::function<void(int)> clicked) {
    if (Capture) {
        const LanguageManager* language = LanguageManager::Instance();
        Capture->SetText(language != nullptr ? language->GetTranslation(typeName) : std::string());
    }
    // Image clamps its fill amount to 0..1.
    if (Health) {
        Health->SetFillAmount(health);
    }
    if (Power) {
        Power->SetFillAmount(damage);
    }
    if (Speed) {
        Speed->SetFillAmount(speed);
    }
    // Replaces the earlier callback, so filling a slot again does not make one press count twice.
    onClicked = std::move(clicked);
}

void BodiesSelectSlotView::Click() {
    if (onClicked) {
        // The slot reports its own body type, not its position among the slots.
        onClicked(static_cast<int>(Type));
    }
}
