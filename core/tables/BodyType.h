/*
 * Numbers the bodies and pairs each number with its name for JSON.
 */
#pragma once

#include "core/tools/JsonEnum.h"

// The bug bodies.
enum class BodyType {
    // These values are also the keys of the bodies table and the built-in skin ids, so renumbering
    // changes both.
    Training = 0,
    Armored = 1,
    Infected = 2,
    Turbo = 3,
    Stalker = 4,
    Reaper = 5,
    Terminator = 6,
};

template <>
struct JsonEnum<BodyType> {
    static constexpr std::array<JsonEnumName<BodyType>, 7> Names{{
        {BodyType::Training, "Training"},
        {BodyType::Armored, "Armored"},
        {BodyType::Infected, "Infected"},
        {BodyType::Turbo, "Turbo"},
        {BodyType::Stalker, "Stalker"},
        {BodyType::Reaper, "Reaper"},
        {BodyType::Terminator, "Terminator"},
    }};
};
