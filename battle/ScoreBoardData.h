/*
 * Carries one player's identity, score and body type as a plain value, with both counts starting
 * at zero.
 */
#pragma once

#include "core/tables/BodyType.h"
#include "network/BugControlType.h"
#include "network/ObjectId.h"

#include <cstdint>
#include <string>

// One score row.
struct ScoreBoardData {
    ObjectId Id;
    std::string Name;
    std::int32_t Kills = 0;
    std::int32_t Deaths = 0;
    BodyType bodyType = BodyType::Training;
    ::BugControlType BugControlType = ::BugControlType::RemotePlayer;
};
