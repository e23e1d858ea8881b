#pragma once

#include "engine/Handle.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/ui/Form.h"

// The loading bar and its percentage, following the loading clock while shown.
class LoadingForm : public Form {
public:
    // The bar's fill and the bar's full width.
    engine::Handle<engine::RectTransform> trFillerWhite;
    engine::Handle<engine::RectTransform> trFillerBlack;
    engine::Handle<engine::Text> txProgress;

    std::string TypeName() const override { return "LoadingForm"; }

    // Change handler of the loading clock.
    void FillState();
    // Draws a progress value from 0 to 1.
    void RefreshProgress(float value);

protected:
    void OnWillAppear() override;
    void OnWillHide() override;
};
