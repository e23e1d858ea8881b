/*
 * Turns short lists of ids, positions and links into navigation points, so that a test can write
 * its graph in one expression.
 */
#pragma once

#include "battle/arena/NavigationPoint.h"

#include <initializer_list>
#include <string>
#include <vector>

// Small authored graphs for the navigation tests: id, position, connections.
struct GraphPoint {
    std::string id;
    engine::Vector2 at;
    std::vector<std::string> links;
    NavigationPointType type = NavigationPointType::SimplePoint;
};

// Keeps the order of the list, which tests rely on as the index of a point. Ids and links are
// copied unchecked, so a test can pass unknown or repeated ones.
inline std::vector<NavigationPoint> MakePoints(std::initializer_list<GraphPoint> points) {
    std::vector<NavigationPoint> result;
    for (const GraphPoint& p : points) {
        NavigationPoint point;
        point.Id = p.id;
        point.Position = p.at;
        point.ConnectedPoints = p.links;
        point.pointType = p.type;
        result.push_back(point);
    }
    return result;
}

// "P<n>"
inline std::string PointId(int n) {
    std::string id = "P";
    id += std::to_string(n);
    return id;
}
