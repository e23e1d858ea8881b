#pragma once

#include "core/tables/ArmoryFireType.h"
#include "core/tables/CharacteristicType.h"

#include <cstdint>
#include <memory>
#include <string>

// One row of the armory table: a weapon or an ability.
class ArmoryData {
public:
    std::string IconName;
    std::string ArmoryName;
    // An ArmoryFireType, stored as its number.
    std::int32_t ArmoryFireType = 0;
    std::int32_t ParentArmoryId = -1;
    std::int32_t OrderNumber = 0;
    std::int32_t ArmoryObjectId = 0;
    float RotationSpeed = 1.0F;
    bool IsPrimary = false;
    bool PassObstacles = false;
    bool IsIndicatorActive = false;
    StatsMap ActualStats;

    ::ArmoryFireType FireType() const { return static_cast<::ArmoryFireType>(ArmoryFireType); }
    // The value of a stat, or 1 when the row has no such stat.
    float GetStat(CharacteristicType type) const;

    bool operator==(const ArmoryData&) const = default;

    template <class Self, class Visitor>
    static void JsonMembers(Self& self, Visitor& v) {
        v("IconName", self.IconName);
        v("ArmoryName", self.ArmoryName);
        v("ArmoryFireType", self.ArmoryFireType);
        v("ParentArmoryId", self.ParentArmoryId);
        v("OrderNumber", self.OrderNumber);
        v("ArmoryObjectId", self.ArmoryObjectId);
        v("RotationSpeed", self.RotationSpeed);
        v("IsPrimary", self.IsPrimary);
        v("PassObstacles", self.PassObstacles);
        v("IsIndicatorActive", self.IsIndicatorActive);
        v("ActualStats", self.ActualStats);
    }
};

bool IsStoredRowValid(const std::shared_ptr<ArmoryData>& row, std::string& reason);
