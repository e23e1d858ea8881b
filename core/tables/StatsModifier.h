#pragma once

#include "core/tables/CharacteristicType.h"
#include "core/tables/StatsModifierType.h"

#include <memory>
#include <string>

// A named, optionally timed change of several stats: each entry is the fraction it adds.
class StatsModifier {
public:
    std::string iconName;
    bool isDebuff = false;
    StatsModifierType modifierName = StatsModifierType::ARMORY_IncreaseShootSpeed;
    // Negative: permanent; positive: a duration until started, then the game time it ends at;
    // 0: already ended.
    float endTime = 0.0F;
    StatsMap modifiers;

    // The value for a stat, negated for a debuff; 0 when the modifier has no entry for it.
    float GetValue(CharacteristicType type) const;
    // A positive duration becomes the game time now plus that duration.
    void StartTimer();
    void StartTimer(float now);

    bool operator==(const StatsModifier&) const = default;

    template <class Self, class Visitor>
    static void JsonMembers(Self& self, Visitor& v) {
        v("iconName", self.iconName);
        v("isDebuff", self.isDebuff);
        v("modifierName", self.modifierName);
        v("endTime", self.endTime);
        v("modifiers", self.modifiers);
    }
};

bool IsStoredRowValid(const std::shared_ptr<StatsModifier>& row, std::string& reason);
