#pragma once

#include "battle/arena/NavigationPoint.h"
#include "engine/Math.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// An obstacle of the map: a circle or a polygon outline around its position (map units).
struct MapObstacle {
    enum class Shape { Circle, Polygon };

    std::string kind; // "rock", "twig", "mushroom", "leaf": how it is drawn
    engine::Vector2 position;
    Shape shape = Shape::Circle;
    float radius = 0.0F;
    std::vector<engine::Vector2> points; // relative to the position
};

// A speed trail: a rectangle of `size` turned by `rotation` degrees; bugs run along its x axis.
struct MapSpeedZone {
    engine::Vector2 position;
    engine::Vector2 size;
    float rotation = 0.0F;
};

class MapLayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A map as data (assets/maps/<name>.json): the floor centred on the origin and walled at its
// edges, the magnet area `magnetInset` units inside the walls, the obstacles, speed trails, spawn
// points and the waypoint graph.
struct MapLayout {
    // What one map may hold; the rest is refused with a line, so that no map stalls its load.
    static constexpr std::size_t MaxObstacles = 256;
    static constexpr std::size_t MaxOutlinePoints = 64;
    static constexpr std::size_t MaxSpeedZones = 64;
    static constexpr std::size_t MaxSpawnPoints = 64;
    static constexpr std::size_t MaxNavigationPoints = 1024;
    static constexpr std::size_t MaxConnections = 32;

    std::string name;
    engine::Vector2 size;
    float magnetInset = 0.0F;
    std::vector<MapObstacle> obstacles;
    std::vector<MapSpeedZone> speedZones;
    std::vector<engine::Vector2> spawnPoints;
    std::vector<NavigationPoint> navigationPoints;

    engine::Vector2 HalfSize() const { return size * 0.5F; }
    engine::Vector2 MagnetHalfSize() const { return HalfSize() - engine::Vector2(magnetInset, magnetInset); }

    // Throws MapLayoutError on malformed text or a missing or wrongly typed member.
    static MapLayout Parse(const std::string& text);
    // The layout in `file`; none (logged) when it cannot be read or parsed.
    static std::optional<MapLayout> Load(const std::filesystem::path& file);
    // assets/maps/<name>.json
    static std::filesystem::path FileOf(const std::string& name);
};
