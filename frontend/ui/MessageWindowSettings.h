/*
 * Carries one dialog request from the caller that fills it to the window that shows it. The window
 * stores a copy, uses the type, text key, arguments and timer to set up the layout, and runs one
 * of the three actions when its button is pressed. A default-made request is an Ok dialog with no
 * text key, no actions and no countdown.
 */
#pragma once

#include "frontend/ui/MessageWindowDialogType.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// A request for the dialog: its layout, text key, up to three actions and an optional countdown.
class MessageWindowSettings {
public:
    using Action = std::function<void()>;

    // The seconds count for nothing unless isActive is set and the chosen layout has a timer text.
    struct TimerInfo {
        bool isActive = false;
        int seconds = 0;
    };

    MessageWindowSettings() = default;
    MessageWindowSettings(MessageWindowDialogType type, std::string message, Action onYes, Action onCancel,
                          Action onOther, TimerInfo timer)
        : type_(type),
          message_(std::move(message)),
          onYes_(std::move(onYes)),
          onCancel_(std::move(onCancel)),
          onOther_(std::move(onOther)),
          timer_(timer) {}

    MessageWindowDialogType Type() const { return type_; }
    void SetType(MessageWindowDialogType value) { type_ = value; }
    const std::string& Message() const { return message_; }
    void SetMessage(std::string value) { message_ = std::move(value); }
    // May be empty, in which case the press just closes the window. For an Ok dialog the back key
    // runs this action too.
    const Action& OnYes() const { return onYes_; }
    void SetOnYes(Action value) { onYes_ = std::move(value); }
    const Action& OnCancel() const { return onCancel_; }
    void SetOnCancel(Action value) { onCancel_ = std::move(value); }
    const Action& OnOther() const { return onOther_; }
    void SetOnOther(Action value) { onOther_ = std::move(value); }
    TimerInfo Timer() const { return timer_; }
    void SetTimer(TimerInfo value) { timer_ = value; }
    // Values for the translated text's {0}, {1} ...; none: the text as it stands.
    const std::vector<std::string>& Arguments() const { return arguments_; }
    void SetArguments(std::vector<std::string> values) { arguments_ = std::move(values); }

private:
    MessageWindowDialogType type_ = MessageWindowDialogType::Ok;
    std::string message_;
    Action onYes_;
    Action onCancel_;
    Action onOther_;
    TimerInfo timer_;
    std::vector<std::string> arguments_;
};
