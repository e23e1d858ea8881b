#pragma once

#include "battle/KillLogData.h"
#include "core/ListenerList.h"
#include "core/SingleInstance.h"

#include <deque>
#include <functional>
#include <memory>

// Stand-in of the kill feed until the boards are built: the waiting lines, newest first; each
// pushed line goes to the trace.
class LogsManager : public SingleInstance<LogsManager> {
public:
    static LogsManager& Activate() {
        return Install(std::make_unique<LogsManager>(), "LogsManager", " is already active.");
    }

    void PushLogKillEvent(const KillLogData& line);
    // Drops the waiting lines.
    void Clear() { lines_.clear(); }
    const std::deque<KillLogData>& Lines() const { return lines_; }

    void Subscribe(const void* owner, const std::function<void()>& listener) {
        stateChanged_.AddAndCall(owner, listener);
    }
    void Unsubscribe(const void* owner) { stateChanged_.Remove(owner); }

private:
    std::deque<KillLogData> lines_;
    ListenerList stateChanged_;
};
