#pragma once

#include "core/tools/JsonEnum.h"

// Bot difficulty; the built-in tuning table has Easy rows only.
enum class AiDifficultType {
    Easy = 0,
    Normal = 1,
    Hard = 2,
    Nightmare = 3,
};

template <>
struct JsonEnum<AiDifficultType> {
    static constexpr std::array<JsonEnumName<AiDifficultType>, 4> Names{{
        {AiDifficultType::Easy, "Easy"},
        {AiDifficultType::Normal, "Normal"},
        {AiDifficultType::Hard, "Hard"},
        {AiDifficultType::Nightmare, "Nightmare"},
    }};
};
