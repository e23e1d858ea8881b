/*
 * Reads single stats of an armory row and checks that a stored row is present and its numbers
 * finite.
 */
#include "core/tables/ArmoryData.h"

#include <cmath>

float ArmoryData::GetStat(CharacteristicType type) const {
    const float* value = ActualStats.Find(type);
    return value != nullptr ? *value : 1.0F;
}

bool IsStoredRowValid(const std::shared_ptr<ArmoryData>& row, std::string& reason) {
    // Must come first, as the next check dereferences the row.
    if (!row) {
        reason = "null row";
        return false;
    }
    if (!std::isfinite(row->RotationSpeed) || !StatsAreFinite(row->ActualStats)) {
        reason = "non-finite number";
        return false;
    }
    return true;
}
