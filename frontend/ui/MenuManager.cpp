/*
 * Owns the switch from one menu form to the next and routes back presses and message windows.
 * Create must come first: it instantiates the menu template and deactivates the forms. Activate
 * then runs once and makes the blank form current, which gives TransitTo something to leave. A
 * transition hides the old form and shows the new one from the hide callback; currentForm tells
 * that callback whether it is still wanted, and inTransition blocks the back key meanwhile.
 */
#include "frontend/ui/MenuManager.h"

#include "core/LoadingProgressManager.h"
#include "core/ResourcesManager.h"
#include "engine/Template.h"
#include "engine/ui/BackKey.h"
#include "frontend/ui/BlankForm.h"
#include "frontend/ui/LanguageManager.h"
#include "frontend/ui/LiveBackground.h"
#include "frontend/ui/MenuTemplate.h"
#include "frontend/ui/MessageWindow.h"
#include "frontend/ui/SystemForm.h"
#include "frontend/ui/TutorialsForm.h"

#include <algorithm>

namespace {

// Does nothing when no loading manager exists, so menus work without one.
void StartLoadingClock() {
    if (LoadingProgressManager* loading = LoadingProgressManager::Instance()) {
        loading->StartProgress();
    }
}

// A form that is shown and not on its way out. One that is still IsShowed while it fades out
// must be shown again, or it ends hidden.
bool StaysShown(const Form& form) { return form.IsShowed() && !form.IsFadingOut(); }

// Switches the object off directly and does not go through Form::Hide. An unset handle is skipped.
template <class T>
void HideForm(const engine::Handle<T>& form) {
    if (T* f = form.Get()) {
        f->GetSceneObject().SetActive(false);
    }
}

} // namespace

MenuManager* MenuManager::Create() {
    MenuManager& manager = Install("MenuManager already created", []() -> MenuManager& {
        const engine::Template* menuTemplate = ResourcesManager::GetMenuManager();
        // The template from ResourcesManager wins; MenuTemplate::Register supplies one only when
        // there is none.
        if (menuTemplate == nullptr) {
            menuTemplate = &MenuTemplate::Register();
        }
        engine::SceneObject* root = menuTemplate->Instantiate();
        MenuManager* found = root->GetComponent<MenuManager>();
        if (found == nullptr) {
            throw InvalidOperationException("The menu template has no MenuManager");
        }
        return *found;
    });
    // Needs the installed instance, so it runs after Install has returned.
    manager.Initialize();
    return &manager;
}

void MenuManager::Initialize() {
    HideForm(BackgroundForm);
    HideForm(SystemForm);
    HideForm(MessageWindow);
    HideForm(LogoForm);
    HideForm(TutorialsForm);
    for (const auto& form : Forms) {
        HideForm(form);
    }
}

void MenuManager::Activate() {
    MenuManager* manager = Instance();
    if (manager == nullptr) {
        throw InvalidOperationException("MenuManager is not created");
    }
    manager->ActivateMenus();
}

void MenuManager::ActivateMenus() {
    if (isActivated) {
        throw InvalidOperationException("MenuManager is already active.");
    }
    isActivated = true;
    // Back presses reach OnBackKey only from here on; before activation the manager does not
    // listen for them.
    engine::BackKey::Push(*this, [this] { OnBackKey(); });
    Form* blank = GetForm<BlankForm>();
    // TransitTo throws when there is no current form, so one must be set before the first
    // transition.
    currentForm = blank;
    blank->Show();
    if (BackgroundForm) {
        BackgroundForm->Show();
    }
    if (LogoForm) {
        LogoForm->Show();
    }
}

void MenuManager::Login() {
    if (loginHandler_) {
        loginHandler_();
    }
}

// Compares the exact dynamic type: a form of a class derived from the given type does not match.
// Without a current form the answer is false.
bool MenuManager::IsCurrentForm(const std::type_info& type) const {
    const Form* form = currentForm.Get();
    return form != nullptr && typeid(*form) == type;
}

bool MenuManager::IsPreviousForm(const std::type_info& type) const {
    const Form* form = previousForm.Get();
    return form != nullptr && typeid(*form) == type;
}

std::string MenuManager::CurrentFormName() const {
    const Form* form = currentForm.Get();
    return form != nullptr ? form->TypeName() : std::string();
}

// Asking for the form that is already current changes nothing on screen and ignores the background
// and logo flags; only the loading clock may start, at once. Otherwise both forms must exist, or
// the call throws before any state changes.
void MenuManager::TransitTo(Form* to, bool showBackground, bool showLogo, bool startProgress) {
    Form* from = currentForm.Get();
    if (from != nullptr && from == to) {
        if (startProgress) {
            StartLoadingClock();
        }
        return;
    }
    if (from == nullptr || to == nullptr) {
        throw InvalidOperationException("LayoutFragment not found");
    }
    // Stays set until the new form's Show calls the function made by TransitionEnd.
    inTransition = true;
    if (showBackground) {
        TransitionBackground(from, to, showLogo, startProgress);
    } else {
        Transition(from, to, showLogo, startProgress);
    }
    previousForm = from;
    // Moves on while the old form may still be hiding. If A to B is followed by B to C before A is
    // gone, A's callback finds C current and does not show B.
    currentForm = to;
}

// Takes a handle because the form may call this after the manager is gone. The loading clock is
// started even then, as it does not depend on the manager.
MenuManager::Action MenuManager::TransitionEnd(engine::Handle<MenuManager> self, bool startProgress) {
    return [self, startProgress] {
        if (MenuManager* manager = self.Get()) {
            manager->inTransition = false;
        }
        if (startProgress) {
            StartLoadingClock();
        }
    };
}

// Here showLogo decides both ways: true shows the logo, false hides it if its object is active.
// The background is left for HideThenShow to remove.
void MenuManager::Transition(Form* from, Form* to, bool showLogo, bool startProgress) {
    if (LogoForm) {
        if (showLogo) {
            if (!StaysShown(*LogoForm)) {
                LogoForm->Show();
            }
        } else if (LogoForm->GetSceneObject().ActiveSelf()) {
            LogoForm->Hide();
        }
    }
    HideThenShow(from, to, true, startProgress);
}

// Brings the background up before the old form starts to hide. Unlike in Transition, a false
// showLogo leaves the logo as it is.
void MenuManager::TransitionBackground(Form* from, Form* to, bool showLogo, bool startProgress) {
    if (BackgroundForm && !StaysShown(*BackgroundForm)) {
        BackgroundForm->Show();
    }
    if (showLogo && LogoForm && !StaysShown(*LogoForm)) {
        LogoForm->Show();
    }
    HideThenShow(from, to, false, startProgress);
}

void MenuManager::HideThenShow(Form* from, Form* to, bool hideBackground, bool startProgress) {
    // The callback can run after the manager or the target form has been destroyed, so it captures
    // handles and looks both up again.
    engine::Handle<MenuManager> self(this);
    engine::Handle<Form> target(to);
    from->Hide([self, target, hideBackground, startProgress] {
        MenuManager* manager = self.Get();
        Form* next = target.Get();
        // A later transition has taken over: showing this target now would bring back a form
        // that is no longer current and run its appear hooks.
        if (manager == nullptr || next == nullptr || manager->currentForm.Get() != next) {
            return;
        }
        // The background goes only once the old form has finished hiding, just before the next one
        // appears.
        if (hideBackground && manager->BackgroundForm && manager->BackgroundForm->IsShowed()) {
            manager->BackgroundForm->Hide();
        }
        next->Show(TransitionEnd(self, startProgress));
    });
}

// Adds the form on top without looking for an earlier entry, so a form registered twice has two
// entries.
void MenuManager::RegisterEscape(Form* form) { handlers.emplace_back(form); }

void MenuManager::UnregisterEscape(Form* form) {
    // Removes one entry, the oldest that matches: [A, B, A] without A becomes [B, A]. A form that
    // is not registered is ignored.
    auto it = std::find_if(handlers.begin(), handlers.end(),
                           [form](const engine::Handle<Form>& h) { return h.Get() == form; });
    if (it != handlers.end()) {
        handlers.erase(it);
    }
}

// Lists the live forms from oldest to newest, so the last one is next in line for a back press.
// Dead handles are skipped but stay in the list until OnBackKey drops them.
std::vector<Form*> MenuManager::EscapeHandlers() {
    std::vector<Form*> live;
    for (const auto& handle : handlers) {
        if (Form* form = handle.Get()) {
            live.push_back(form);
        }
    }
    return live;
}

// A press during a transition is discarded, not queued. Otherwise only the form registered last
// gets it.
void MenuManager::OnBackKey() {
    if (inTransition) {
        return;
    }
    // Dead handles must go first, because back() below is used without a check.
    std::erase_if(handlers, [](const engine::Handle<Form>& h) { return !h.IsValid(); });
    if (!handlers.empty()) {
        handlers.back()->EscapeHandler();
    }
}

// Without a message window nothing is shown and the action is dropped, not run. The same holds for
// the two methods below.
void MenuManager::ShowConnectionErrorMessage(const std::string& message, Action action) {
    if (MessageWindow) {
        MessageWindow->ShowMessage(
            MessageWindowSettings(MessageWindowDialogType::Ok, message, std::move(action), nullptr, nullptr, {}));
    }
}

void MenuManager::ShowErrorMessage(const std::string& message, std::vector<std::string> arguments, Action action) {
    if (MessageWindow) {
        MessageWindowSettings settings(MessageWindowDialogType::Ok, message, std::move(action), nullptr, nullptr, {});
        // The arguments must be in the settings before ShowMessage receives them.
        settings.SetArguments(std::move(arguments));
        MessageWindow->ShowMessage(settings);
    }
}

void MenuManager::ShowMessageWithTimer(const std::string& message, Action action, int timeSeconds) {
    if (MessageWindow) {
        MessageWindow->ShowMessage(MessageWindowSettings(MessageWindowDialogType::Ok, message, std::move(action),
                                                         nullptr, nullptr, {true, timeSeconds}));
    }
}

void MenuManager::ShowSystemForm() {
    if (SystemForm) {
        SystemForm->Show();
    }
}

// The number is passed on unchecked; without a language manager the call has no effect.
void MenuManager::SetLanguage(int langId) {
    if (LanguageManager* language = LanguageManager::Instance()) {
        language->SwitchLanguage(langId);
    }
}

// Presses the yes button from code, but only while the window is open and its buttons are shown;
// otherwise nothing happens. Inside this class the member MessageWindow hides the class of that
// name, hence the leading :: on the type.
void MenuManager::PressDialogButton() {
    ::MessageWindow* window = MessageWindow.Get();
    if (window != nullptr && window->IsOpen() && window->ButtonsShown()) {
        window->OnClickYes();
    }
}
