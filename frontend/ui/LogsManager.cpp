#include "frontend/ui/LogsManager.h"

#include "engine/Trace.h"

void LogsManager::PushLogKillEvent(const KillLogData& line) {
    lines_.push_front(line);
    engine::Trace::Write("kill_feed", {{"killer", line.KillerName},
                                       {"victim", line.VictimName},
                                       {"killerIsMe", line.IsKillerMe},
                                       {"victimIsMe", line.IsVictimMe}});
    stateChanged_.Notify();
}
