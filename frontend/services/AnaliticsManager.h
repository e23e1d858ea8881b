#pragma once

#include "core/SingleInstance.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Stand-in of the analytics manager until the services are built: an event goes to the trace
// and is kept for the checks.
class AnaliticsManager : public SingleInstance<AnaliticsManager> {
public:
    struct Event {
        std::string Name;
        std::vector<std::pair<std::string, int>> Properties;
    };

    static AnaliticsManager& Activate() {
        return Install(std::make_unique<AnaliticsManager>(), "AnaliticsManager", " is already active.");
    }

    static void TelvioEventBattleEnd(int place, int kills, int deaths);

    const std::vector<Event>& Events() const { return events_; }

private:
    void Send(Event event);

    std::vector<Event> events_;
};
