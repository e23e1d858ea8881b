/*
 * Runs a screen's show and hide sequence. Show and Hide store the callback, start the fade and
 * then call the will-appear or will-hide hooks without waiting; OnAppeared or OnHided and the
 * callback follow when the fade ends. Back-key registration brackets the visit.
 */
#include "frontend/ui/Form.h"

#include "engine/Handle.h"
#include "engine/Trace.h"
#include "engine/ui/CanvasGroup.h"
#include "frontend/ui/MenuManager.h"
#include "frontend/ui/MessageWindow.h"
#include "frontend/ui/MessageWindowSettings.h"

// Defined here because destroying the unique_ptr member needs the complete MessageWindowSettings,
// which the header just declares.
Form::Form() = default;
Form::~Form() = default;

void Form::Awake() { GetTransform().SetLocalPosition({0.0F, 0.0F, 0.0F}); }

engine::CanvasGroup& Form::Group() {
    if (auto* group = GetComponent<engine::CanvasGroup>()) {
        return *group;
    }
    // Adds the missing group, so fading works on an object built without one.
    return *GetSceneObject().AddComponent<engine::CanvasGroup>();
}

std::string Form::TypeName() const { return GetSceneObject().Name(); }

void Form::Show(Callback callback) {
    transitionCallback = std::move(callback);
    isFadingOut_ = false;
    engine::Trace::Write("form_shown", {{"form", TypeName()}});
    engine::Handle<Form> self(this);
    Fader::Show(
        Group(),
        [self] {
            if (Form* form = self.Get()) {
                form->OnAppeared();
                // Copied before the call, since the callback may itself start a Show or Hide that
                // overwrites the member.
                if (Callback done = form->transitionCallback) {
                    done();
                }
            }
        },
        FadeSpeed, ShowAnimationType);
    if (IsEscapeHandler) {
        MenuManager::RegisterEscape(this);
    }
    OnWillAppearAction.Invoke();
    OnWillAppear();
}

void Form::Hide(Callback callback) {
    transitionCallback = std::move(callback);
    isFadingOut_ = true;
    engine::Trace::Write("form_hidden", {{"form", TypeName()}});
    engine::Handle<Form> self(this);
    Fader::Hide(
        Group(),
        [self] {
            if (Form* form = self.Get()) {
                form->OnHided();
                if (Callback done = form->transitionCallback) {
                    done();
                }
            }
        },
        FadeSpeed, HideAnimationType, DisableAfterHiding);
    OnWillHideAction.Invoke();
    OnWillHide();
    // Comes after the hooks, so the form is still registered while they run.
    if (IsEscapeHandler) {
        MenuManager::UnregisterEscape(this);
    }
}

void Form::EscapeHandler() {
    // While a question is set the form does not close from here, even if no window can show it;
    // closing is left to the answer's callback.
    if (messageWindowSettings) {
        if (MenuManager* menu = MenuManager::Instance(); menu != nullptr && menu->MessageWindow) {
            menu->MessageWindow->ShowMessage(*messageWindowSettings);
        }
        return;
    }
    Close();
}

void Form::OnAppeared() {
    isShowed_ = true;
    OnAppearedAction.Invoke();
}

void Form::OnHided() {
    isShowed_ = false;
    isFadingOut_ = false;
    OnHidedAction.Invoke();
}
