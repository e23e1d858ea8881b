#pragma once

#include "core/tools/Fader.h"
#include "core/tools/KestuEvent.h"
#include "engine/Component.h"

#include <functional>
#include <memory>
#include <string>

class MessageWindowSettings;

// Base of every screen: a component on a UI object with a canvas group, shown and hidden by
// fading that group. Only the callback of the latest Show or Hide runs.
class Form : public engine::Component {
public:
    using Callback = std::function<void()>;
    static constexpr float FadeSpeed = 2.0F;

    Form();
    ~Form() override;

    FadeType ShowAnimationType = FadeType::Simple;
    FadeType HideAnimationType = FadeType::Simple;
    // The form joins the back-key stack while it is shown.
    bool IsEscapeHandler = false;
    // The fade-out deactivates the form's object at its end.
    bool DisableAfterHiding = true;
    KestuEvent<> OnWillAppearAction;
    KestuEvent<> OnWillHideAction;
    KestuEvent<> OnAppearedAction;
    KestuEvent<> OnHidedAction;
    // The exit question of the back key; none means the back key closes the form.
    std::unique_ptr<MessageWindowSettings> messageWindowSettings;

    // True from the end of a fade-in to the end of the next fade-out.
    bool IsShowed() const { return isShowed_; }
    // True from a Hide until its fade-out ends or a Show overtakes it: a form that is still
    // IsShowed but on its way out.
    bool IsFadingOut() const { return isFadingOut_; }

    // Fades the form in; `callback` runs after OnAppeared once the fade has ended.
    void Show(Callback callback = nullptr);
    // Fades the form out; `callback` runs after OnHided once the fade has ended.
    void Hide(Callback callback = nullptr);

    virtual void Close() {}
    // Back-key action: the exit question when there is one, otherwise Close.
    virtual void EscapeHandler();
    // The name traces and tests know the form by: its class, or the object's name for a plain form.
    virtual std::string TypeName() const;

protected:
    // The creation hook: screens laid out side by side all sit on the canvas centre.
    void Awake() override;
    virtual void OnWillAppear() {}
    virtual void OnAppeared();
    virtual void OnWillHide() {}
    virtual void OnHided();

    engine::CanvasGroup& Group();

private:
    Callback transitionCallback;
    bool isShowed_ = false;
    bool isFadingOut_ = false;
};
