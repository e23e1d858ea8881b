/*
 * Holds one body's display values, armory ids, health recovery settings and starting stats, and
 * lists them by key for a JSON visitor.
 */
#pragma once

#include "core/tables/CharacteristicType.h"

#include <memory>
#include <string>
#include <vector>

// One row of the bodies table.
class BodyData {
public:
    std::string iconName;
    std::string bodyName;
    // Display values, kept apart from the real numbers in stats.
    float viewHealth = 0.0F;
    float viewPower = 0.0F;
    float viewSpeed = 0.0F;
    int skinId = 0;
    // Armory ids in mounting order: the primary weapon in cell 0, then the abilities.
    std::vector<int> ArmoriesId;
    int RewardPerDamageCoef = 0;
    float HealthRestDelay = 0.0F;
    float HealthRestSpeed = 0.0F;
    int HealthPerRest = 0;
    // GetAvailableBodies lists only rows where this is true.
    bool AvailableInRoulette = false;
    StatsMap stats;

    bool operator==(const BodyData&) const = default;

    // Self may be const or not, so one list can serve reading and writing. A field missing here is
    // not visited, though operator== still compares it.
    template <class Self, class Visitor>
    static void JsonMembers(Self& self, Visitor& v) {
        v("iconName", self.iconName);
        v("bodyName", self.bodyName);
        v("viewHealth", self.viewHealth);
        v("viewPower", self.viewPower);
        v("viewSpeed", self.viewSpeed);
        v("skinId", self.skinId);
        v("ArmoriesId", self.ArmoriesId);
        v("RewardPerDamageCoef", self.RewardPerDamageCoef);
        v("HealthRestDelay", self.HealthRestDelay);
        v("HealthRestSpeed", self.HealthRestSpeed);
        v("HealthPerRest", self.HealthPerRest);
        v("AvailableInRoulette", self.AvailableInRoulette);
        v("stats", self.stats);
    }
};

bool IsStoredRowValid(const std::shared_ptr<BodyData>& row, std::string& reason);
