#pragma once

#include "core/SingleInstance.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Starts the analytics service from the game settings and sends the game's four events.
class AnaliticsManager : public SingleInstance<AnaliticsManager> {
public:
    using TestModeSource = bool (*)();
    // One change-log entry of the touch settings page: a key and its value.
    using ChangedSetting = std::pair<std::string, nlohmann::ordered_json>;

    // Creates the manager and runs Initialize(false).
    static AnaliticsManager& Activate();
    // Where the manager reads the test mode (the game installs it; none: not in test mode).
    static void SetTestModeSource(TestModeSource source) { testMode = source; }

    void Initialize(bool force);
    void ForceInitializeAnalitics();
    bool IsInitialized() const { return isInitialized; }

    static void TelvioEventBattleEnd(int place, int kills, int deaths);
    static void TelvioEventBattlePlayerBodyTypePlay(const std::string& bodyType, double seconds);
    static void TelvioEventBattlePlayerExpandsScoreboard();
    // "IsInBattle" first, then the entries in order; a later entry replaces an earlier one of its key.
    static void TelvioEventControlsSettingsChanged(bool isInBattle, const std::vector<ChangedSetting>& changedSettings);

private:
    static inline TestModeSource testMode = nullptr;
    bool isInitialized = false;
};
