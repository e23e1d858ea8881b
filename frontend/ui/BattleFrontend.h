/*
 * Declares the adapter that lets battle code drive the user interface through IBattleFrontend
 * alone, without knowing the menu or its forms.
 */
#pragma once

#include "battle/IBattleFrontend.h"

// The screens, the kill feed and the analytics behind the battle manager's view of them.
class BattleFrontend final : public IBattleFrontend {
public:
    // The shared object, created on first use; callers do not own it.
    static BattleFrontend* Instance();

    Screen CurrentScreen() const override;
    void ShowBattleOverMessage() override;
    void ShowBattleOver() override;
    void ShowLoading() override;
    void ShowBackground() override;
    void ShowKillMessage(const KillLogData& kill) override;
    // Takes over the pooled holder: it goes to the battle screen or, without a menu, straight back
    // to its pool.
    void ShowBattleMessage(PoolObject<BattleMessageData>* message) override;
    void ShowConnectionErrorMessage(const std::string& key, Action action) override;
    void ShowErrorMessage(const std::string& key, const std::vector<std::string>& arguments, Action action) override;
    void ShowMessageWithTimer(const std::string& key, Action action, int seconds) override;
    void PushLogKillEvent(const KillLogData& kill) override;
    void PushLogUpgradeEvent(const std::string& leftTextPart, const std::string& rightTextPart) override;
    void ClearLogs() override;
    void SendBattleEnd(int place, int kills, int deaths) override;
};
