#pragma once

#include <cstdint>

// Stand-in of the game's physics layers until the arena is built.
struct BattleLayers {
    static constexpr int Players = 8;
    static constexpr std::uint32_t PlayersMask = 1U << Players;
};
