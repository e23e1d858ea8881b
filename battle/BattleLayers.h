#pragma once

#include <cstdint>

namespace engine {
class PhysicsWorld;
}

// The game's physics layers and the pairs that meet. Bugs collide with obstacles and with each
// other; zones and pick-ups meet players only; shots meet players and obstacles; sight blockers
// meet nothing and are seen by queries alone.
struct BattleLayers {
    static constexpr int Players = 8;
    static constexpr int Obstacles = 9;
    static constexpr int Zones = 10;
    static constexpr int Items = 11;
    static constexpr int ArmoryObjects = 12;
    static constexpr int VisibilityObstacles = 13;

    static constexpr std::uint32_t PlayersMask = 1U << Players;
    static constexpr std::uint32_t ObstaclesMask = 1U << Obstacles;
    static constexpr std::uint32_t ZonesMask = 1U << Zones;
    static constexpr std::uint32_t ItemsMask = 1U << Items;
    static constexpr std::uint32_t ArmoryObjectsMask = 1U << ArmoryObjects;
    static constexpr std::uint32_t VisibilityObstaclesMask = 1U << VisibilityObstacles;

    // Sets every pair that involves a game layer: the pairs above collide, every other pair with a
    // game layer (the default layer included) is ignored. Pairs of non-game layers are left alone.
    static constexpr std::uint32_t Mask(int layer) { return 1U << static_cast<unsigned>(layer); }

    static void InstallCollisionMatrix(engine::PhysicsWorld& world);
};
