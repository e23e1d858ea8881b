#pragma once

#include "battle/KillLogData.h"
#include "core/ListenerList.h"
#include "core/SingleInstance.h"
#include "frontend/ui/LogsBoardData.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The kill feed's waiting lines: a stack, so the newest line is shown first. The boards take
// lines one at a time when told of a change.
class LogsManager : public SingleInstance<LogsManager> {
public:
    // What the feed shows for an unknown player.
    static constexpr const char* SystemName = "system";
    // How long a row holds its line; a line that has waited longer is old news and is dropped.
    static constexpr double HoldSeconds = 3.0;

    static LogsManager& Activate() {
        return Install(std::make_unique<LogsManager>(), "LogsManager", " already activated");
    }
    // Empties the stack of the active manager.
    static void Clear() {
        if (LogsManager* manager = Instance()) {
            manager->queue.clear();
        }
    }

    // Adds the listener (keyed by its owner) and calls it at once.
    void Subscribe(const void* owner, const std::function<void()>& listener) {
        stateChanged_.AddAndCall(owner, listener);
    }
    void Unsubscribe(const void* owner) { stateChanged_.Remove(owner); }
    bool IsSubscribed(const void* owner) const { return stateChanged_.Contains(owner); }

    // The line of one kill.
    static LogsBoardData KillLine(const KillLogData& logData);
    void PushLogKillEvent(const KillLogData& logData) { PushLog(KillLine(logData)); }
    void PushLogUpgradeType(const std::string& leftTextPart, const std::string& rightTextPart);
    void PushLogUpgradeSkill(const std::string& leftTextPart, const std::string& rightTextPart);
    // Puts the line on top and tells the listeners.
    void PushLog(const LogsBoardData& logsBoardData);
    // Takes the newest line that has waited no longer than HoldSeconds (real time), dropping the
    // older ones; false with an empty line when none is left.
    bool TryGetLog(LogsBoardData& logData);
    std::size_t Waiting() const { return queue.size(); }

private:
    struct Pending {
        LogsBoardData line;
        double pushedAt = 0.0;
    };
    std::vector<Pending> queue; // the top is the back
    ListenerList stateChanged_;
};
