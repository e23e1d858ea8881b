/*
 * Draws loading progress as a bar width and a percentage, subscribing to the progress manager
 * before the form appears and unsubscribing when it hides.
 */
#include "frontend/ui/LoadingForm.h"

#include "core/LoadingProgressManager.h"
#include "frontend/ui/LanguageManager.h"

void LoadingForm::OnWillAppear() {
    Form::OnWillAppear();
    if (LoadingProgressManager* loading = LoadingProgressManager::Instance()) {
        loading->Subscribe(this, [this] { FillState(); });
    }
}

void LoadingForm::OnWillHide() {
    Form::OnWillHide();
    if (LoadingProgressManager* loading = LoadingProgressManager::Instance()) {
        // The handler captures this, so it must not outlive the form's showing.
        loading->Unsubscribe(this);
    }
}

void LoadingForm::FillState() {
    if (const LoadingProgressManager* loading = LoadingProgressManager::Instance()) {
        RefreshProgress(loading->Progress());
    }
}

void LoadingForm::RefreshProgress(float value) {
    if (trFillerWhite && trFillerBlack) {
        const float fullWidth = trFillerBlack->LocalRect().width;
        const engine::Vector2 size = trFillerWhite->SizeDelta();
        // Only the width changes: 0.25 of a 400-wide bar gives 100.
        trFillerWhite->SetSizeDelta({fullWidth * value, size.y});
    }
    if (txProgress) {
        // The cast truncates, so 0.999 shows 99% and 100% waits for completion.
        txProgress->SetText(LanguageManager::Format("{0}%", {std::to_string(static_cast<int>(value * 100.0F))}));
    }
}
