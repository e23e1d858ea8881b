#pragma once

#include "core/Exceptions.h"
#include "core/SceneSingleton.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "frontend/ui/Form.h"

#include <functional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

class LiveBackground;
class MessageWindow;
class SystemForm;
class TutorialsForm;

// The screen manager: owns the fixed screens (background, logo, test panel, tutorial overlay,
// message window) and the registry of transit screens, of which exactly one is current. Every
// screen change goes through TransitForm; the back key goes to the topmost screen that asked.
class MenuManager : public engine::Component, public SceneSingleton<MenuManager> {
public:
    using Action = std::function<void()>;

    // Set in the menu template.
    engine::Handle<LiveBackground> BackgroundForm;
    engine::Handle<::SystemForm> SystemForm;
    engine::Handle<::TutorialsForm> TutorialsForm;
    engine::Handle<::MessageWindow> MessageWindow;
    engine::Handle<Form> LogoForm;
    std::vector<engine::Handle<Form>> Forms;

    // Instantiates the menu template as the instance and leaves every screen inactive; a second
    // call throws.
    static MenuManager* Create();
    // Makes the blank form current and shows the background and the logo; a second call throws.
    static void Activate();
    // Asks the game for a battle room (the login screen), through the handler the game installs.
    static void Login();
    static void SetLoginHandler(std::function<void()> handler) { loginHandler_ = std::move(handler); }

    // Deactivates every screen's object.
    void Initialize();

    // The first registered form that is a T (or derives from it).
    template <class T>
    T* GetForm() const {
        for (const auto& handle : Forms) {
            if (auto* form = dynamic_cast<T*>(handle.Get())) {
                return form;
            }
        }
        throw InvalidOperationException("No available layouts");
    }

    // Makes the registered T current: fades the current form out and T in, optionally with the
    // background and the logo, and starts the loading clock at the end when asked.
    template <class T>
    void TransitForm(bool showBackground, bool showLogo, bool startProgress) {
        if (Forms.empty()) {
            throw InvalidOperationException("No available layouts for transition");
        }
        TransitTo(GetForm<T>(), showBackground, showLogo, startProgress);
    }

    // Exact type of the current (previous) form; a derived type does not count.
    bool IsCurrentForm(const std::type_info& type) const;
    bool IsPreviousForm(const std::type_info& type) const;
    template <class T>
    bool IsCurrentForm() const {
        return IsCurrentForm(typeid(T));
    }
    template <class T>
    bool IsPreviousForm() const {
        return IsPreviousForm(typeid(T));
    }
    Form* CurrentForm() const { return currentForm.Get(); }
    Form* PreviousForm() const { return previousForm.Get(); }
    std::string CurrentFormName() const;
    bool InTransition() const { return inTransition; }
    bool IsActivated() const { return isActivated; }

    static void RegisterEscape(Form* form);
    static void UnregisterEscape(Form* form);
    // The back-key stack, bottom first (live forms only).
    static std::vector<Form*> EscapeHandlers();

    // One-button dialog: its button hides it and runs `action` (if any).
    void ShowConnectionErrorMessage(const std::string& message, Action action);
    // The same with values for the text's {0}, {1} ...
    void ShowErrorMessage(const std::string& message, std::vector<std::string> arguments, Action action);
    // The same with a countdown of `timeSeconds` before the button appears.
    void ShowMessageWithTimer(const std::string& message, Action action, int timeSeconds);
    // The test panel over the current screen.
    void ShowSystemForm();
    void SetLanguage(int langId);
    // Presses the Yes button of the dialog when it is up (input scripts and tests).
    void PressDialogButton();

private:
    void ActivateMenus();
    // The back key (Escape): the topmost form that asked for it, unless a transition runs.
    void OnBackKey();
    void TransitTo(Form* to, bool showBackground, bool showLogo, bool startProgress);
    void Transition(Form* from, Form* to, bool showLogo, bool startProgress);
    void TransitionBackground(Form* from, Form* to, bool showLogo, bool startProgress);
    // Hides `from`, then shows `to` unless a later transition has made another form current.
    void HideThenShow(Form* from, Form* to, bool hideBackground, bool startProgress);
    // The end of a transition once its target has faded in.
    static Action TransitionEnd(engine::Handle<MenuManager> self, bool startProgress);

    engine::Handle<Form> currentForm;
    engine::Handle<Form> previousForm;
    bool inTransition = false;
    bool isActivated = false;

    static inline std::vector<engine::Handle<Form>> handlers;
    static inline std::function<void()> loginHandler_;
};
