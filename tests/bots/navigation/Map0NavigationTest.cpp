// The bots' graph on the arena as it is built: the real colliders, the searches between its points.
#include "battle/BattleLayers.h"
#include "battle/arena/ArenaTemplates.h"
#include "bots/navigation/NavigationSearch.h"
#include "bots/navigation/NavigationSystem.h"
#include "core/ResourcesManager.h"
#include "engine/Template.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>
#include <thread>

namespace {

using engine::Vector2;

// A bug's body is two units across.
constexpr float BugHalfSize = 1.0F;

// Builds the real arena from its template and keeps its graph, so these tests fail when either the
// colliders or the authored points change without the other. Only the arena's templates are
// registered; no players are needed.
class Map0NavigationTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        engine::TemplateRegistry::Clear();
        ArenaTemplates::Register();
        const engine::Template* map = ResourcesManager::GetMap("Map_0");
        ASSERT_NE(map, nullptr);
        map->Instantiate();
        system = NavigationSystem::Instance();
        ASSERT_NE(system, nullptr);
        // One frame passes between building the map and reading its graph.
        Frame(0.02);
        graph = system->Graph();
        // The tests loop over the points, so an almost empty graph would let them pass without
        // checking anything.
        ASSERT_GT(graph->Size(), 20U);
    }

    void TearDown() override {
        ResourcesManager::UnloadResources();
        engine::TemplateRegistry::Clear();
        SceneFixture::TearDown();
    }

    // Belongs to the scene and is valid only until TearDown, while the graph below is shared and
    // kept alive by the fixture itself.
    NavigationSystem* system = nullptr;
    std::shared_ptr<const NavigationGraph> graph;
};

// Moves a circle of a bug's size along each edge and asks the physics whether it meets an
// obstacle. Edges are directed, so a pair linked both ways is walked twice.
TEST_F(Map0NavigationTest, ABugWalkingAnyEdgeTouchesNoObstacleNorWall) {
    engine::PhysicsWorld& physics = engine::Scene::Current().Physics();
    std::size_t edges = 0;
    for (int from = 0; from < static_cast<int>(graph->Size()); ++from) {
        Vector2 a = graph->Position(from);
        EXPECT_EQ(physics.OverlapCircle(a, BugHalfSize, BattleLayers::ObstaclesMask), nullptr) << graph->Point(from).Id;
        for (const NavigationGraph::Neighbour& n : graph->Neighbours(from)) {
            Vector2 b = graph->Position(n.point);
            // Steps are at most 0.1 long: an edge of 4.25 gives 43 steps and 44 places, both ends
            // included.
            int samples = static_cast<int>(std::ceil(n.distance / 0.1F));
            for (int i = 0; i <= samples; ++i) {
                Vector2 p = Vector2::Lerp(a, b, static_cast<float>(i) / static_cast<float>(samples));
                if (physics.OverlapCircle(p, BugHalfSize, BattleLayers::ObstaclesMask) != nullptr) {
                    ADD_FAILURE() << graph->Point(from).Id << " -> " << graph->Point(n.point).Id << " at (" << p.x
                                  << ", " << p.y << ")";
                    // One report per edge is enough; a wall would otherwise fail at every step
                    // inside it.
                    break;
                }
            }
            ++edges;
        }
        // Every listed id names a point of the graph.
        EXPECT_EQ(graph->Neighbours(from).size(), graph->Point(from).ConnectedPoints.size()) << graph->Point(from).Id;
    }
    EXPECT_GT(edges, graph->Size());
}

// Tries all ordered pairs, since a way from a to b does not promise one back, and includes each
// point with itself. Each path must start and end on the asked points and use only listed edges.
TEST_F(Map0NavigationTest, EveryPointReachesEveryOtherAlongItsEdges) {
    NavigationSearch search;
    std::vector<Vector2> path;
    for (int a = 0; a < static_cast<int>(graph->Size()); ++a) {
        for (int b = 0; b < static_cast<int>(graph->Size()); ++b) {
            ASSERT_TRUE(search.Run(*graph, graph->Position(a), graph->Position(b), path))
                << graph->Point(a).Id << " -> " << graph->Point(b).Id;
            ASSERT_EQ(path.front(), graph->Position(a));
            ASSERT_EQ(path.back(), graph->Position(b));
            for (std::size_t i = 1; i < path.size(); ++i) {
                // A path holds positions only, so each is turned back into its point by a nearest
                // search, which finds the point lying exactly there.
                int from = graph->GetPoint(path[i - 1]);
                int to = graph->GetPoint(path[i]);
                auto links = graph->Neighbours(from);
                ASSERT_TRUE(std::any_of(links.begin(), links.end(), [to](auto& n) { return n.point == to; }))
                    << graph->Point(from).Id << " -> " << graph->Point(to).Id;
            }
        }
    }
}

// Runs the same queries through the task pool and directly, and expects equal paths. The generator
// has a fixed seed, so a failure can be repeated.
TEST_F(Map0NavigationTest, SearchesOnThePoolMatchTheDirectSearch) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> x(-20, 20);
    std::uniform_real_distribution<float> y(-11, 11);
    struct Query {
        Vector2 from;
        Vector2 to;
        std::vector<Vector2> answer;
        bool done = false;
    };
    // Made at full size before the first search, because each callback keeps a reference to its
    // element; a vector that grew would move the elements away from under them.
    std::vector<Query> queries(40);
    for (Query& q : queries) {
        q.from = {x(rng), y(rng)};
        q.to = {x(rng), y(rng)};
        system->FindPath(q.from, q.to, [&q](PooledNavigationPath path) {
            q.done = true;
            // The points are copied out, as the callback owns the pooled path only until it
            // returns.
            q.answer = path->navigationPath;
        });
    }
    // Bounds the wait in real time. If it runs out, the done check below fails instead of the test
    // hanging.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (system->PendingSearches() > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Frame(0.02);
    }
    NavigationSearch search;
    std::vector<Vector2> expected;
    for (const Query& q : queries) {
        ASSERT_TRUE(q.done);
        ASSERT_TRUE(search.Run(*graph, q.from, q.to, expected));
        // Positions are compared exactly, which holds because both searches take their points from
        // the same graph.
        EXPECT_EQ(q.answer, expected);
    }
}

} // namespace
