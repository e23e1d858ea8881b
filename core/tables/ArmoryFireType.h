#pragma once

#include "core/tools/JsonEnum.h"

// When a weapon fires: Semi on release of the fire control, Automatic on every aim update.
enum class ArmoryFireType {
    Semi = 0,
    Automatic = 1,
};

template <>
struct JsonEnum<ArmoryFireType> {
    static constexpr std::array<JsonEnumName<ArmoryFireType>, 2> Names{{
        {ArmoryFireType::Semi, "Semi"},
        {ArmoryFireType::Automatic, "Automatic"},
    }};
};
