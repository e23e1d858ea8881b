#pragma once

#include "engine/Handle.h"
#include "engine/Routine.h"
#include "frontend/ui/Form.h"
#include "frontend/ui/MessageWindowContent.h"
#include "frontend/ui/MessageWindowSettings.h"

#include <optional>
#include <vector>

// The single modal dialog. Each request picks the layout of its type; a button hides the window
// and runs the matching action. A countdown keeps the buttons hidden until it has run out.
class MessageWindow : public Form {
public:
    // One layout per dialog type, in the order of MessageWindowDialogType.
    std::vector<engine::Handle<MessageWindowContent>> content;

    // Shows the dialog for a request; a request made while the window is up replaces the old one.
    void ShowMessage(const MessageWindowSettings& windowSettings);
    void OnClickYes();
    void OnClickCancel();
    void OnClickOther();
    void EscapeHandler() override;
    std::string TypeName() const override { return "MessageWindow"; }

    const std::optional<MessageWindowSettings>& CurrentSettings() const { return currentSettings; }
    MessageWindowContent* CurrentContent() const { return currentContent.Get(); }
    // The current layout's buttons are up (no countdown is holding them back).
    bool ButtonsShown() const;
    bool IsCountingDown() const { return countdown_.IsRunning(); }
    // A request is up: shown and neither answered nor escaped.
    bool IsOpen() const { return open_; }

    // The countdown text for a number of whole seconds: "4 s".
    static std::string CountdownText(int seconds);

protected:
    void Awake() override;
    void OnAppeared() override;
    void OnDestroy() override;

private:
    void SetOpen(bool open);
    engine::Routine Countdown(int seconds);
    void SetButtonsActive(bool active);
    bool HasActiveTimer() const;
    void Press(const MessageWindowSettings::Action& (MessageWindowSettings::*action)() const);

    std::optional<MessageWindowSettings> currentSettings;
    engine::Handle<MessageWindowContent> currentContent;
    engine::RoutineHandle countdown_;
    bool open_ = false;
};
