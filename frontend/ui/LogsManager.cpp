/*
 * Turns kills and upgrades into feed lines and holds them on a time-stamped stack until a board
 * takes them. PushLog is the one way in and notifies the listeners, who answer by calling
 * TryGetLog. Age is checked only when a line is taken, so Waiting may count lines that have
 * already expired.
 */
#include "frontend/ui/LogsManager.h"

#include "engine/Time.h"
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
        // RightTextPart stays empty, so a self-kill shows only the killer's name and the icon.
        line.RightColorPart = LogsColorType::PlayerColor;
    } else if (logData.VictimName.empty()) {
        line.RightTextPart = SystemName;
        line.RightColorPart = LogsColorType::PlayerColor;
    } else {
        line.RightTextPart = logData.VictimName;
        line.RightColorPart = logData.IsVictimMe ? LogsColorType::SelfColor : LogsColorType::PlayerColor;
    }
    // Also blanks the right side when both flags mark the local player but IsSamePlayer is not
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
    queue.push_back({logsBoardData, engine::Time::RealtimeSinceStartup()});
    // The line has to be on the stack before this call, because a listener may take it from inside
    // Notify.
    stateChanged_.Notify();
}

// Take lines pushed at 10.0 and 12.0 s, read at 14.0 s: the newer has waited 2 s and is returned.
// A second call then finds the other at 4 s, over HoldSeconds, and drops it. A wait of exactly 3 s
// still passes.
bool LogsManager::TryGetLog(LogsBoardData& logData) {
    const double now = engine::Time::RealtimeSinceStartup();
    while (!queue.empty()) {
        Pending top = std::move(queue.back());
        queue.pop_back();
        if (now - top.pushedAt <= HoldSeconds) {
            logData = std::move(top.line);
            return true;
        }
        // Lines are stacked newest on top, so everything below is older still.
        engine::Trace::Write("kill_feed_dropped", {{"left", top.line.LeftTextPart},
                                                   {"right", top.line.RightTextPart},
                                                   {"waited", now - top.pushedAt},
                                                   {"older", queue.size()}});
        // Cleared after the trace, which reports how many older lines go with this one. The empty
        // stack also ends the loop.
        queue.clear();
    }
    // Overwrites the caller's line, so a reused variable does not keep the previous text.
    logData = LogsBoardData{};
    return false;
}
