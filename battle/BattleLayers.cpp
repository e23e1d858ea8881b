/*
 * Tells the physics world which game layers collide. MeetsOf gives each layer a mask of partners,
 * and InstallCollisionMatrix turns each missing bit into an ignored pair.
 */
#include "battle/BattleLayers.h"

#include "engine/physics/PhysicsWorld.h"

#include <array>

namespace {

constexpr std::array<int, 6> GameLayers{BattleLayers::Players,       BattleLayers::Obstacles,
                                        BattleLayers::Zones,         BattleLayers::Items,
                                        BattleLayers::ArmoryObjects, BattleLayers::VisibilityObstacles};

// Keep the masks mirrored: Players lists Zones and Zones lists Players. VisibilityObstacles falls
// to the default and meets nothing.
constexpr std::uint32_t MeetsOf(int layer) {
    switch (layer) {
    case BattleLayers::Players:
        return BattleLayers::PlayersMask | BattleLayers::ObstaclesMask | BattleLayers::ZonesMask |
               BattleLayers::ItemsMask | BattleLayers::ArmoryObjectsMask;
    case BattleLayers::Obstacles:
        return BattleLayers::PlayersMask | BattleLayers::ArmoryObjectsMask;
    case BattleLayers::Zones:
    case BattleLayers::Items:
        return BattleLayers::PlayersMask;
    case BattleLayers::ArmoryObjects:
        return BattleLayers::PlayersMask | BattleLayers::ObstaclesMask;
    default:
        return 0;
    }
}

} // namespace

void BattleLayers::InstallCollisionMatrix(engine::PhysicsWorld& world) {
    for (int layer : GameLayers) {
        std::uint32_t meets = MeetsOf(layer);
        // Covers all 32 bits of the mask, so a game layer also ignores layers that are not listed
        // above.
        for (int other = 0; other < 32; ++other) {
            world.IgnoreLayerCollision(layer, other, (meets & Mask(other)) == 0);
        }
    }
}
