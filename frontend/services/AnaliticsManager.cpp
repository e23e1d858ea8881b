/*
 * Decides once at start whether the analytics service runs, then forwards game events to it as
 * named JSON records. Activate makes a normal start, which test mode holds back;
 * ForceInitializeAnalitics can make up for that later. The event methods are static and touch no
 * manager state, so they can be called without an instance.
 */
#include "frontend/services/AnaliticsManager.h"

#include "core/GameDataView.h"
#include "engine/Application.h"
#include "engine/services/AnalyticsService.h"

AnaliticsManager& AnaliticsManager::Activate() {
    AnaliticsManager& manager =
        Install(std::make_unique<AnaliticsManager>(), "AnaliticsManager", " is already active.");
    manager.Initialize(false);
    return manager;
}

void AnaliticsManager::Initialize(bool force) {
    const bool inTestMode = testMode != nullptr && testMode();
    // Force overrides test mode but not the editor, where the service is not started from here at
    // all.
    if (engine::Application::IsEditor() || (inTestMode && !force)) {
        return;
    }
    const IGameData* settings = GameDataView::Current();
    if (settings != nullptr && settings->TelvioProjectLogging()) {
        engine::AnalyticsService::SetLogging(true);
        engine::AnalyticsService::Initialize(settings->TelvioProjectAPIKey());
    }
    // Records that the start got past the checks above, not that the service runs: it is also set
    // when logging is off in the settings, and ForceInitializeAnalitics then does nothing.
    isInitialized = true;
}

void AnaliticsManager::ForceInitializeAnalitics() {
    if (!isInitialized) {
        Initialize(true);
    }
}

// The service drops events sent before it is initialised, so the operations need not look.
void AnaliticsManager::TelvioEventBattleEnd(int place, int kills, int deaths) {
    // ordered_json keeps insertion order, so the properties go out as Place, Kills, Deaths.
    nlohmann::ordered_json properties;
    properties["Place"] = place;
    properties["Kills"] = kills;
    properties["Deaths"] = deaths;
    engine::AnalyticsService::LogEvent("BattleEnd", properties);
}

void AnaliticsManager::TelvioEventBattlePlayerBodyTypePlay(const std::string& bodyType, double seconds) {
    nlohmann::ordered_json properties;
    // The names sent say BugType where the code says body type; the strings are what the service
    // receives.
    properties["BugType"] = bodyType;
    properties["PlayTime"] = seconds;
    engine::AnalyticsService::LogEvent("BattlePlayerBugTypePlay", properties);
}

void AnaliticsManager::TelvioEventBattlePlayerExpandsScoreboard() {
    engine::AnalyticsService::LogEvent("BattlePlayerExpandsScoreboard");
}

void AnaliticsManager::TelvioEventControlsSettingsChanged(bool isInBattle,
                                                          const std::vector<ChangedSetting>& changedSettings) {
    nlohmann::ordered_json properties;
    properties["IsInBattle"] = isInBattle;
    for (const auto& [key, value] : changedSettings) {
        // Assigning to an existing key changes its value but keeps its place: A=1, B=2, A=3 goes
        // out as A=3, B=2.
        properties[key] = value;
    }
    engine::AnalyticsService::LogEvent("ControlsSettingsChanged", properties);
}
