#pragma once

#include "battle/arena/NavigationPoint.h"
#include "bots/navigation/NavigationGraph.h"
#include "bots/navigation/NavigationPathPool.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

// The waypoint graph of the current map: nearest-point and random-point queries, and path searches
// that run on the task pool and answer on the main thread.
//
// A search reads a snapshot of the graph that it co-owns and writes only its own working sets and
// the record it was lent, so the map may go away while it runs; its result is then dropped on the
// main thread, as it is when the requester given to FindPath is gone.
class NavigationSystem : public engine::Component {
public:
    // Receives the path, or none when the ends are not connected or there is no graph.
    using PathCallback = std::function<void(PooledNavigationPath)>;

    // The cached system; else the first one in the scene; else one added to the object that carries
    // the map's waypoints. None when the scene has no map.
    static NavigationSystem* Instance();

    // The graph in authoring order. Taken from the map's waypoints on the same object when empty
    // at creation.
    std::vector<NavigationPoint> NavigationPoints;

    // Searches from the point nearest `start` to the point nearest `end` on a pool worker and hands
    // the result to `callback` on the main thread. With no points the callback receives none at
    // once. With a `requester`, the result is dropped (its record back in the pool) once the
    // requester is gone.
    void FindPath(engine::Vector2 start, engine::Vector2 end, PathCallback callback,
                  engine::Handle<engine::HandleTarget> requester = {});
    // The two positions as a path, handed to `callback` at once.
    void FindStraightPath(engine::Vector2 start, engine::Vector2 end, const PathCallback& callback);

    bool HasPoints() const { return !NavigationPoints.empty(); }
    // A point's position chosen uniformly; the origin when there are no points.
    engine::Vector2 GetRandomPosition();
    // The position of the point nearest to direction × magnitude taken as a map position; that
    // position itself when there are no points.
    engine::Vector2 GetNearPointByDirection(engine::Vector2 direction, float magnitude);
    // The point nearest to `position` (ties: the later one), or none when there are no points.
    // Valid until the points are edited.
    const NavigationPoint* GetPoint(engine::Vector2 position);
    // The nearest HealthSpawnPoint point's position (ties: the earlier one), or the origin.
    engine::Vector2 GetNearHealthPoint(engine::Vector2 requesterPosition);
    // The resolved neighbours of the point at `index` of NavigationPoints, in connection order.
    std::span<const NavigationGraph::Neighbour> Neighbours(int index);

    // Editing tools: the next query or search sees the changed graph; running searches keep the
    // graph they started on.
    void AddNavigationPointData(NavigationPoint point);
    void RemoveNavigationPointData(const std::string& id);

    // The current snapshot, built from NavigationPoints at the first frame or the first need.
    const std::shared_ptr<const NavigationGraph>& Graph();
    NavigationPathPool& Pool() { return pool_; }
    // Searches started and not yet answered on the main thread.
    int PendingSearches() const { return pending_; }

    // One search in flight (NavigationSystem.cpp).
    struct Search;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static void Finish(Search* search);

    NavigationPathPool pool_;
    std::shared_ptr<const NavigationGraph> graph_;
    int pending_ = 0;
};
