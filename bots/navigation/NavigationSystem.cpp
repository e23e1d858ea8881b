#include "bots/navigation/NavigationSystem.h"

#include "battle/arena/MapWaypoints.h"
#include "bots/navigation/NavigationSearch.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/TaskPool.h"

#include <algorithm>
#include <array>

namespace {

engine::Handle<NavigationSystem>& Cached() {
    static engine::Handle<NavigationSystem> instance;
    return instance;
}

} // namespace

// One search in flight. The worker touches only the graph it co-owns, the positions and the
// record's points; the rest is read and written on the main thread.
struct NavigationSystem::Search {
    std::shared_ptr<const NavigationGraph> graph;
    engine::Vector2 start;
    engine::Vector2 end;
    PooledNavigationPath record;
    bool found = false;
    engine::Handle<NavigationSystem> system;
    engine::Handle<engine::HandleTarget> requester;
    bool hasRequester = false;
    PathCallback callback;
};

namespace {

// Search records for reuse, so a request allocates nothing once warm and the task closures carry
// a plain pointer. Never freed: a worker may still run a search while the process ends. Main thread.
std::vector<NavigationSystem::Search*>& FreeSearches() {
    static auto* free = new std::vector<NavigationSystem::Search*>();
    return *free;
}

// Every record ever made, so that one whose task never ran (a pool stopped with work queued)
// stays reachable rather than lost. Main thread.
std::vector<NavigationSystem::Search*>& AllSearches() {
    static auto* all = new std::vector<NavigationSystem::Search*>();
    return *all;
}

std::size_t& SearchesMade() {
    static std::size_t made = 0;
    return made;
}

} // namespace

NavigationSystem* NavigationSystem::Instance() {
    engine::Handle<NavigationSystem>& cached = Cached();
    if (NavigationSystem* system = cached.Get()) {
        return system;
    }
    engine::Scene& scene = engine::Scene::Current();
    NavigationSystem* system = scene.FindObjectOfType<NavigationSystem>();
    if (system == nullptr) {
        if (auto* waypoints = scene.FindObjectOfType<MapWaypoints>()) {
            system = waypoints->GetSceneObject().AddComponent<NavigationSystem>();
        }
    }
    cached = system;
    return system;
}

void NavigationSystem::Awake() {
    if (NavigationPoints.empty()) {
        if (auto* waypoints = GetComponent<MapWaypoints>()) {
            NavigationPoints = waypoints->NavigationPoints;
        }
    }
}

void NavigationSystem::Start() { Graph(); }

void NavigationSystem::OnDestroy() {
    if (Cached().RawUnchecked() == this) {
        Cached().Reset();
    }
}

const std::shared_ptr<const NavigationGraph>& NavigationSystem::Graph() {
    if (!graph_) {
        graph_ = std::make_shared<const NavigationGraph>(NavigationPoints);
    }
    return graph_;
}

void NavigationSystem::FindPath(engine::Vector2 start, engine::Vector2 end, PathCallback callback,
                                engine::Handle<engine::HandleTarget> requester) {
    if (Graph()->Empty()) {
        if (callback) {
            callback(nullptr);
        }
        return;
    }
    std::vector<Search*>& free = FreeSearches();
    Search* search = nullptr;
    if (free.empty()) {
        search = new Search();
        AllSearches().push_back(search);
        // Room for every record to come back, so an answer never allocates.
        free.reserve(++SearchesMade());
    } else {
        search = free.back();
        free.pop_back();
    }
    search->found = false;
    search->graph = graph_;
    search->start = start;
    search->end = end;
    search->record = pool_.Get();
    search->system = this;
    search->requester = requester;
    search->hasRequester = requester.RawUnchecked() != nullptr;
    search->callback = std::move(callback);
    ++pending_;
    engine::TaskPool::Run(
        [search] {
            thread_local NavigationSearch working;
            thread_local std::vector<engine::Vector2> points;
            search->found = working.Run(*search->graph, search->start, search->end, points);
            if (search->found) {
                search->record->SetPath(points);
            }
        },
        [search] { Finish(search); });
}

void NavigationSystem::Finish(Search* search) {
    // Main thread: the record goes back to its pool, or is freed when the pool is gone, here only.
    PooledNavigationPath record = std::move(search->record);
    PathCallback callback = std::move(search->callback);
    search->callback = nullptr;
    NavigationSystem* system = search->system.Get();
    const bool found = search->found;
    const bool requesterGone = search->hasRequester && !search->requester.IsValid();
    // The graph may be the last one of a map that is gone: let it go now, not at the next search.
    search->graph.reset();
    FreeSearches().push_back(search);
    if (system == nullptr) {
        return;
    }
    --system->pending_;
    if (requesterGone) {
        return;
    }
    if (!found) {
        record.reset();
    }
    if (callback) {
        callback(std::move(record));
    }
}

void NavigationSystem::FindStraightPath(engine::Vector2 start, engine::Vector2 end, const PathCallback& callback) {
    PooledNavigationPath record = pool_.Get();
    const std::array<engine::Vector2, 2> extremePoints{start, end};
    record->SetPath(extremePoints);
    if (callback) {
        callback(std::move(record));
    }
}

engine::Vector2 NavigationSystem::GetRandomPosition() {
    const NavigationGraph& graph = *Graph();
    if (graph.Empty()) {
        return {};
    }
    return graph.Position(engine::Random::Range(0, static_cast<int>(graph.Size())));
}

engine::Vector2 NavigationSystem::GetNearPointByDirection(engine::Vector2 direction, float magnitude) {
    engine::Vector2 at = direction * magnitude;
    const NavigationPoint* point = GetPoint(at);
    return point != nullptr ? point->Position : at;
}

const NavigationPoint* NavigationSystem::GetPoint(engine::Vector2 position) {
    const NavigationGraph& graph = *Graph();
    int index = graph.GetPoint(position);
    return index >= 0 ? &graph.Point(index) : nullptr;
}

engine::Vector2 NavigationSystem::GetNearHealthPoint(engine::Vector2 requesterPosition) {
    const NavigationGraph& graph = *Graph();
    int index = graph.GetNearHealthPoint(requesterPosition);
    return index >= 0 ? graph.Position(index) : engine::Vector2();
}

std::span<const NavigationGraph::Neighbour> NavigationSystem::Neighbours(int index) {
    const NavigationGraph& graph = *Graph();
    if (index < 0 || static_cast<std::size_t>(index) >= graph.Size()) {
        return {};
    }
    return graph.Neighbours(index);
}

void NavigationSystem::AddNavigationPointData(NavigationPoint point) {
    NavigationPoints.push_back(std::move(point));
    graph_.reset();
}

void NavigationSystem::RemoveNavigationPointData(const std::string& id) {
    auto at = std::find_if(NavigationPoints.begin(), NavigationPoints.end(),
                           [&](const NavigationPoint& p) { return p.Id == id; });
    if (at != NavigationPoints.end()) {
        NavigationPoints.erase(at);
        graph_.reset();
    }
}
