#pragma once

#include "battle/arena/MapLayout.h"

namespace engine {
class SceneObject;
}

// Builds a map's object tree under `root` from its data: the Map with its spawn points, walls,
// the magnet area, obstacles, speed trails, the waypoint graph and the painted art.
class MapBuilder {
public:
    static constexpr const char* MagnetAreaName = "MagnetArea";
    // Obstacle shadows fall this way (world units).
    static constexpr float ShadowOffsetX = 0.22F;
    static constexpr float ShadowOffsetY = -0.3F;
    static constexpr int DecalCount = 150;

    static void Build(engine::SceneObject& root, const MapLayout& layout);
};
