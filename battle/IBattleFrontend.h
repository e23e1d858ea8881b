#pragma once

#include "battle/KillLogData.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class BattleMessageData;
template <class T>
class PoolObject;

// The screens, the kill feed and the analytics as the battle manager reaches them (the front end
// sits in a higher folder).
class IBattleFrontend {
public:
    using Action = std::function<void()>;
    // The forms the battle manager tells apart when a round ends.
    enum class Screen { BattleForm, KillMessage, Result, SelectBody, Other };

    virtual ~IBattleFrontend() = default;

    virtual Screen CurrentScreen() const = 0;
    // The battle-over message form (no background, no logo, clock not started).
    virtual void ShowBattleOverMessage() = 0;
    // The battle-over form (background, no logo, clock not started).
    virtual void ShowBattleOver() = 0;
    // The loading form (background, logo, clock started).
    virtual void ShowLoading() = 0;
    virtual void ShowBackground() = 0;
    // The kill-message form with the kill line (no background, no logo, clock not started).
    virtual void ShowKillMessage(const KillLogData& kill) = 0;
    // Shows the message on the battle form; the record goes back to its pool.
    virtual void ShowBattleMessage(PoolObject<BattleMessageData>* message) = 0;
    // One-button dialog; the button closes it and runs the action.
    virtual void ShowConnectionErrorMessage(const std::string& key, Action action) = 0;
    // The same with values for the text's {0}, {1} ...
    virtual void ShowErrorMessage(const std::string& key, const std::vector<std::string>& /*arguments*/,
                                  Action action) {
        ShowConnectionErrorMessage(key, std::move(action));
    }
    // The same, the button appearing after the countdown.
    virtual void ShowMessageWithTimer(const std::string& key, Action action, int seconds) = 0;
    virtual void PushLogKillEvent(const KillLogData& kill) = 0;
    // A kill-feed row of an upgrade: the player's part, then the upgrade's.
    virtual void PushLogUpgradeEvent(const std::string& leftTextPart, const std::string& rightTextPart) = 0;
    virtual void ClearLogs() = 0;
    virtual void SendBattleEnd(int place, int kills, int deaths) = 0;
};
