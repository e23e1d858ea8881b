#pragma once

#include "battle/arena/MapLayout.h"
#include "engine/Math.h"

#include <string>

namespace engine {
class Sprite;
}

// A painted sprite and where the local origin of what it shows lies in it, so that a renderer of
// `size` world units with that pivot puts the picture back in place.
struct MapSprite {
    const engine::Sprite* sprite = nullptr;
    engine::Vector2 size;
    engine::Vector2 pivot{0.5F, 0.5F};
};

// The map's procedural art, painted on first use and kept in the shared sprite registry under
// "Maps/<map name>/": later loads of the same map reuse it.
class MapArt {
public:
    static constexpr float PixelsPerUnit = 40.0F;
    // World units of one repeat of the ground tiles.
    static constexpr float GroundTileUnits = 8.0F;

    explicit MapArt(std::string mapName) : folder_("Maps/" + std::move(mapName) + "/") {}

    // Tileable ground: the open floor, and the rougher, darker strip outside the magnet area.
    const engine::Sprite* Ground();
    const engine::Sprite* Rough();
    // Small floor details (pebbles, grass, petals, dirt), by variant.
    static constexpr int DecalVariants = 8;
    MapSprite Decal(int variant);
    // The obstacle's picture and its soft shadow.
    MapSprite Obstacle(const MapObstacle& obstacle, int index);
    MapSprite Shadow(const MapObstacle& obstacle, int index);
    // A glowing trail of that size with chevrons along +x.
    MapSprite Trail(engine::Vector2 size, int index);
    MapSprite SpawnMark();

private:
    std::string folder_;
};
