#include "frontend/ui/MessageWindow.h"

#include "core/BattleControls.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "frontend/ui/LanguageManager.h"
#include "frontend/ui/MenuManager.h"

#include <cmath>
#include <stdexcept>

void MessageWindow::Awake() {
    Form::Awake();
    GetSceneObject().SetActive(false);
}

std::string MessageWindow::CountdownText(int seconds) {
    return LanguageManager::Format("{0} {1}", {std::to_string(seconds), "s"});
}

void MessageWindow::ShowMessage(const MessageWindowSettings& windowSettings) {
    const auto index = static_cast<std::size_t>(windowSettings.Type());
    if (index >= content.size() || !content[index]) {
        throw std::logic_error("MessageWindow has no layout for dialog type " + std::to_string(index));
    }
    // A countdown of an earlier request must not reach this one.
    StopRoutine(countdown_);
    countdown_.Reset();
    for (const auto& layout : content) {
        if (layout) {
            layout->GetSceneObject().SetActive(false);
        }
    }
    currentSettings = windowSettings;
    SetOpen(true);
    currentContent = content[index];
    MessageWindowContent& layout = *currentContent;
    layout.GetSceneObject().SetActive(true);
    const LanguageManager* language = LanguageManager::Instance();
    std::string text;
    if (language != nullptr) {
        text = windowSettings.Arguments().empty()
                   ? language->GetTranslation(windowSettings.Message())
                   : language->GetTranslation(windowSettings.Message(), windowSettings.Arguments());
    }
    // The text too, so that a run can tell a dialog the player can read from a blank one.
    engine::Trace::Write("dialog_shown", {{"key", windowSettings.Message()}, {"text", text}});

    if (layout.txMessage) {
        layout.txMessage->SetText(text);
    }
    // Every show starts from a clean layout: buttons up, unless this request counts down.
    if (HasActiveTimer()) {
        layout.timer->GetSceneObject().SetActive(true);
        SetButtonsActive(false);
        layout.timer->SetText(CountdownText(windowSettings.Timer().seconds));
    } else {
        if (layout.timer) {
            layout.timer->GetSceneObject().SetActive(false);
        }
        SetButtonsActive(true);
    }
    // One window, one back-key entry: a dialog replacing a shown one must not leave a stale entry
    // that a later back key would send to the hidden window.
    MenuManager::UnregisterEscape(this);
    Show();
}

void MessageWindow::SetOpen(bool open) {
    open_ = open;
    // The controls take no input while a question is up over the battle.
    BattleControls::SetInputBlocked(open);
}

void MessageWindow::OnDestroy() {
    if (open_) {
        SetOpen(false);
    }
}

bool MessageWindow::HasActiveTimer() const {
    return currentContent && currentContent->timer && currentSettings && currentSettings->Timer().isActive;
}

void MessageWindow::SetButtonsActive(bool active) {
    if (!currentContent) {
        return;
    }
    for (const auto& button : currentContent->buttons) {
        if (button) {
            button->SetActive(active);
        }
    }
}

bool MessageWindow::ButtonsShown() const {
    if (!currentContent) {
        return false;
    }
    for (const auto& button : currentContent->buttons) {
        if (button && !button->ActiveSelf()) {
            return false;
        }
    }
    return true;
}

void MessageWindow::OnAppeared() {
    Form::OnAppeared();
    if (HasActiveTimer()) {
        StopRoutine(countdown_);
        countdown_ = StartRoutine(Countdown(currentSettings->Timer().seconds));
    }
}

engine::Routine MessageWindow::Countdown(int seconds) {
    // The monotonic clock: a wall-clock jump neither ends the count early nor holds it.
    const double end = engine::Time::RealtimeSinceStartup() + seconds;
    engine::Handle<MessageWindowContent> layout = currentContent;
    while (engine::Time::RealtimeSinceStartup() < end) {
        const double left = end - engine::Time::RealtimeSinceStartup();
        if (layout && layout->timer) {
            layout->timer->SetText(CountdownText(static_cast<int>(std::trunc(left))));
        }
        co_await engine::NextFrame{};
    }
    if (layout && layout->timer) {
        layout->timer->GetSceneObject().SetActive(false);
    }
    SetButtonsActive(true);
}

void MessageWindow::Press(const MessageWindowSettings::Action& (MessageWindowSettings::*action)() const) {
    SetOpen(false);
    Hide();
    if (!currentSettings) {
        return;
    }
    // A copy: the action may show the next dialog, which replaces the current request.
    MessageWindowSettings::Action run = ((*currentSettings).*action)();
    if (run) {
        run();
    }
}

void MessageWindow::OnClickYes() { Press(&MessageWindowSettings::OnYes); }
void MessageWindow::OnClickCancel() { Press(&MessageWindowSettings::OnCancel); }
void MessageWindow::OnClickOther() { Press(&MessageWindowSettings::OnOther); }

void MessageWindow::EscapeHandler() {
    if (!open_) {
        return;
    }
    // A one-button dialog is the only way on from where it stands (a retry, the missed-battle
    // notice): the back key presses its button once it is up, and waits while it counts down.
    // Hiding it without its action would leave the player with no dialog and no way on.
    if (currentSettings && currentSettings->Type() == MessageWindowDialogType::Ok) {
        if (ButtonsShown()) {
            OnClickYes();
        }
        return;
    }
    SetOpen(false);
    Hide();
}
