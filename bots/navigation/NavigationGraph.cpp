/*
 * Turns the waypoints' string links into one flat array of index and distance pairs, grouped by
 * source point, and finds nearest points by scanning them all. The constructor does all the
 * linking, so the queries only read and can run on several threads at once. Links are one-way: a
 * point leads to another only if it lists that point itself.
 */
#include "bots/navigation/NavigationGraph.h"

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>

NavigationGraph::NavigationGraph(std::vector<NavigationPoint> points) : points_(std::move(points)) {
    std::unordered_map<std::string, int> byId;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        byId.emplace(points_[i].Id, static_cast<int>(i));
    }
    firstNeighbour_.reserve(points_.size() + 1);
    for (const NavigationPoint& from : points_) {
        std::size_t first = neighbours_.size();
        // With 2, 0 and 3 links the offsets become 0, 2, 2, 5: point 1 gets an empty span and
        // point 2 the entries 2 to 4.
        firstNeighbour_.push_back(first);
        for (const std::string& id : from.ConnectedPoints) {
            auto to = byId.find(id);
            if (to == byId.end()) {
                continue;
            }
            // Found anew for each id, since a push_back may move the array. The duplicate check
            // covers this point's links alone.
            auto begin = neighbours_.begin() + static_cast<std::ptrdiff_t>(first);
            if (std::any_of(begin, neighbours_.end(), [&](const Neighbour& n) { return n.point == to->second; })) {
                continue;
            }
            neighbours_.push_back({to->second, engine::Vector2::Distance(from.Position, Position(to->second))});
        }
    }
    firstNeighbour_.push_back(neighbours_.size());
}

std::span<const NavigationGraph::Neighbour> NavigationGraph::Neighbours(int index) const {
    // No range check here: the index must be from 0 to Size() - 1.
    auto i = static_cast<std::size_t>(index);
    return {neighbours_.data() + firstNeighbour_[i], firstNeighbour_[i + 1] - firstNeighbour_[i]};
}

int NavigationGraph::GetPoint(engine::Vector2 position) const {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < points_.size(); ++i) {
        float d = engine::Vector2::Distance(position, points_[i].Position);
        if (d <= bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

int NavigationGraph::GetNearHealthPoint(engine::Vector2 position) const {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < points_.size(); ++i) {
        if (points_[i].pointType != NavigationPointType::HealthSpawnPoint) {
            continue;
        }
        float d = engine::Vector2::Distance(position, points_[i].Position);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}
