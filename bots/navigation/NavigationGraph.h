#pragma once

#include "battle/arena/NavigationPoint.h"
#include "engine/Math.h"

#include <cstddef>
#include <span>
#include <vector>

// An immutable snapshot of a waypoint graph with each point's neighbours resolved. Searches on the
// task pool share it with the map, so it never changes once built and outlives the map if a search
// still runs.
class NavigationGraph {
public:
    struct Neighbour {
        int point;
        float distance;
    };

    // Resolves each point's `ConnectedPoints` in their order: an id names the first point that has
    // it, ids that name no point are skipped and a point listed twice keeps its first place.
    explicit NavigationGraph(std::vector<NavigationPoint> points);

    std::size_t Size() const { return points_.size(); }
    bool Empty() const { return points_.empty(); }
    const std::vector<NavigationPoint>& Points() const { return points_; }
    const NavigationPoint& Point(int index) const { return points_[static_cast<std::size_t>(index)]; }
    engine::Vector2 Position(int index) const { return Point(index).Position; }
    // The points reachable from `index` with their distances, in the order of its connections.
    std::span<const Neighbour> Neighbours(int index) const;

    // The point nearest to `position`; among equally near ones the later wins. -1 when empty.
    int GetPoint(engine::Vector2 position) const;
    // The nearest HealthSpawnPoint point; among equally near ones the earlier wins. -1 when none.
    int GetNearHealthPoint(engine::Vector2 position) const;

private:
    std::vector<NavigationPoint> points_;
    std::vector<std::size_t> firstNeighbour_; // one past the last point too
    std::vector<Neighbour> neighbours_;
};
