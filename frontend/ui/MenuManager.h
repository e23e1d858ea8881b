#pragma once

#include "core/LoadingProgressManager.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Trace.h"

#include <functional>
#include <string>

// Start-up stand-in of the screen manager: records each form transition and dialog in the trace
// until the form framework is built here.
class MenuManager : public engine::Component {
public:
    // Makes the menu manager's scene object; a second call throws.
    static MenuManager* Create();
    static MenuManager* Instance() { return instance_.Get(); }
    // Shows the blank form, the background and the logo.
    static void Activate();

    template <class T>
    void TransitForm(bool showBackground, bool showLogo, bool startProgress) {
        currentForm_ = T::FormName;
        engine::Trace::Write("form_shown", {{"form", currentForm_}, {"background", showBackground}, {"logo", showLogo}});
        if (startProgress && LoadingProgressManager::Instance() != nullptr) {
            LoadingProgressManager::Instance()->StartProgress();
        }
    }
    const std::string& CurrentFormName() const { return currentForm_; }

    // The one-button connection-error dialog; its button runs `action`.
    void ShowConnectionErrorMessage(const std::string& textKey, std::function<void()> action);
    // The test panel (a fixed screen).
    void ShowSystemForm() { engine::Trace::Write("form_shown", {{"form", "SystemForm"}}); }
    // Runs the button of the dialog that is shown (input scripts and tests).
    void PressDialogButton();

private:
    std::string currentForm_;
    std::function<void()> dialogAction_;
    static inline engine::Handle<MenuManager> instance_;
};
