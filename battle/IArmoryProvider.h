#pragma once

#include "core/tables/ArmoryFireType.h"

#include <cstdint>
#include <string>

// What the ability fan, the control overlays and the bots see of a mounted weapon or ability.
class IArmoryProvider {
public:
    virtual ~IArmoryProvider() = default;

    virtual std::string GetIconName() const = 0;
    virtual std::int32_t GetCellId() const = 0;
    virtual bool IsIndicatorActive() const = 0;
    virtual bool PassObstacles() const = 0;
    virtual std::int32_t GetOrderNumber() const = 0;
    // 1 means ready.
    virtual float GetArmoryActivityProgress() const = 0;
    virtual ArmoryFireType GetFireType() const = 0;
    virtual void SetArmoryActivityProgress(float value) = 0;
    virtual void SwitchArmoryBusyState() = 0;
};
