/*
 * Turns kills and upgrades into kill-feed lines and keeps them on a stack until a board takes
 * them. PushLog adds a line and notifies the listeners, which can then call TryGetLog to remove
 * the newest one. KillLine only builds the line and touches no stored state.
 */
#include "frontend/ui/LogsManager.h"

#include "engine/Trace.h"

LogsBoardData LogsManager::KillLine(const KillLogData& logData) {
    LogsBoardData line;
    if (logData.KillerName.empty()) {
        line.LeftTextPart = SystemName;
        line.LeftColorPart = LogsColorType::SystemMessage;
    } else {
        line.LeftTextPart = logData.KillerName;
        line.LeftColorPart = logData.IsKillerMe ? LogsColorType::SelfColor : LogsColorType::PlayerColor;
    }
    // A self-kill is told by the players' ids, not by names that two players may share; an
    // environment kill of a victim named "system" still names the victim.
    if (logData.IsSamePlayer) {
        // The right text stays empty here, so a self-kill shows the killer and the icon alone.
        line.RightColorPart = LogsColorType::PlayerColor;
    } else if (logData.VictimName.empty()) {
        line.RightTextPart = SystemName;
        line.RightColorPart = LogsColorType::PlayerColor;
    } else {
        line.RightTextPart = logData.VictimName;
        line.RightColorPart = logData.IsVictimMe ? LogsColorType::SelfColor : LogsColorType::PlayerColor;
    }
    // Also drops the victim's name when both flags mark the local player but IsSamePlayer was not
    // set.
    if (logData.IsKillerMe && logData.IsVictimMe) {
        line.RightTextPart.clear();
    }
    line.ShowIcon = true;
    return line;
}

void LogsManager::PushLogUpgradeType(const std::string& leftTextPart, const std::string& rightTextPart) {
    PushLog({LogsColorType::SelfColor, leftTextPart, LogsColorType::UpgradeColor, rightTextPart, false});
}

void LogsManager::PushLogUpgradeSkill(const std::string& leftTextPart, const std::string& rightTextPart) {
    PushLog({LogsColorType::SelfColor, leftTextPart, LogsColorType::UpgradeColor, rightTextPart, false});
}

void LogsManager::PushLog(const LogsBoardData& logsBoardData) {
    // The line is stored before the listeners run, so that one of them can take it at once.
    queue.push_back(logsBoardData);
    stateChanged_.Notify();
}

bool LogsManager::TryGetLog(LogsBoardData& logData) {
    if (queue.empty()) {
        logData = LogsBoardData{};
        return false;
    }
    // Lines pushed as A, then B, come out as B, then A.
    logData = std::move(queue.back());
    queue.pop_back();
    return true;
}
