#pragma once

#include "engine/Math.h"

#include <string>
#include <vector>

enum class NavigationPointType { SimplePoint = 0, HealthSpawnPoint = 1, SpawnPoint = 2 };

// One waypoint of a map's graph, as the map's data holds it. Edges are directed: a point lists the
// ids of the points a bot may walk to from it in a straight line.
struct NavigationPoint {
    NavigationPoint() = default;
    // A new point for the editing tools: no connections and an id of the form "Point_" + up to five
    // digits taken from the point's identity + five random capitals from A to Y.
    explicit NavigationPoint(engine::Vector2 position);

    std::string Id;
    NavigationPointType pointType = NavigationPointType::SimplePoint;
    engine::Vector2 Position;
    std::vector<std::string> ConnectedPoints;
};
