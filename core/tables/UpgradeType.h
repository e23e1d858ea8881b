/*
 * Pairs each upgrade kind with its text name by specializing JsonEnum; the array size is fixed, so
 * a new kind needs both changed.
 */
#pragma once

#include "core/tools/JsonEnum.h"

// What an evolution option gives or requires.
enum class UpgradeType {
    none = 0,
    skill = 1,
    body = 2,
    ability = 3,
};

template <>
struct JsonEnum<UpgradeType> {
    static constexpr std::array<JsonEnumName<UpgradeType>, 4> Names{{
        {UpgradeType::none, "none"},
        {UpgradeType::skill, "skill"},
        {UpgradeType::body, "body"},
        {UpgradeType::ability, "ability"},
    }};
};
