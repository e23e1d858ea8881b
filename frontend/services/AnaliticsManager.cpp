#include "frontend/services/AnaliticsManager.h"

#include "engine/Trace.h"

void AnaliticsManager::TelvioEventBattleEnd(int place, int kills, int deaths) {
    if (AnaliticsManager* manager = Instance()) {
        manager->Send({"BattleEnd", {{"Place", place}, {"Kills", kills}, {"Deaths", deaths}}});
    }
}

void AnaliticsManager::Send(Event event) {
    nlohmann::json properties = nlohmann::json::object();
    for (const auto& [key, value] : event.Properties) {
        properties[key] = value;
    }
    engine::Trace::Write("analytics", {{"name", event.Name}, {"properties", properties}});
    events_.push_back(std::move(event));
}
