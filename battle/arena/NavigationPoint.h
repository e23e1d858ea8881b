#pragma once

#include "engine/Math.h"

#include <string>
#include <vector>

enum class NavigationPointType { SimplePoint = 0, HealthSpawnPoint = 1, SpawnPoint = 2 };

// One waypoint of a map's graph, as the map's data holds it. Edges are directed: a point lists the
// ids of the points a bot may walk to from it in a straight line.
struct NavigationPoint {
    std::string Id;
    NavigationPointType pointType = NavigationPointType::SimplePoint;
    engine::Vector2 Position;
    std::vector<std::string> ConnectedPoints;
};
