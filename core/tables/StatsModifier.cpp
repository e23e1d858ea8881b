/*
 * Reads a modifier's signed stat values, starts its timer and validates stored rows.
 */
#include "core/tables/StatsModifier.h"

#include "engine/Time.h"

#include <cmath>

float StatsModifier::GetValue(CharacteristicType type) const {
    const float* value = modifiers.Find(type);
    if (value == nullptr) {
        return 0.0F;
    }
    return isDebuff ? -*value : *value;
}

void StatsModifier::StartTimer() { StartTimer(static_cast<float>(engine::Time::RealtimeSinceStartup())); }

void StatsModifier::StartTimer(float now) {
    // Start a modifier once: a duration of 5 started at 100 becomes 105, and a second start would
    // add the time again.
    if (endTime > 0.0F) {
        endTime = now + endTime;
    }
}

bool IsStoredRowValid(const std::shared_ptr<StatsModifier>& row, std::string& reason) {
    if (!row) {
        reason = "null row";
        return false;
    }
    if (!std::isfinite(row->endTime) || !StatsAreFinite(row->modifiers)) {
        reason = "non-finite number";
        return false;
    }
    return true;
}
