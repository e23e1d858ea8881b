#pragma once

#include <cstdint>

// Where a bug is in its life: before its first spawn, in play (Idle, Move, Rise) or dead.
enum class BattlePlayerBodyState : std::int32_t {
    None = 0,
    Pending = 1,
    Idle = 2,
    Move = 3,
    Rise = 4,
    Dead = 5,
};

// A body state value that names one of the states (received records can carry anything).
constexpr bool IsBodyStateValue(std::int32_t value) { return value >= 0 && value <= 5; }
