/*
 * Exercises the navigation component inside a scene, from path searches on worker threads to the
 * direct queries on its points. A search is started by the test, runs on the task pool and has its
 * answer delivered on the main thread during a later frame, so tests pump frames until a callback
 * has set a flag. Paths come from the component's pool and return there when the callback lets
 * them go. Several tests destroy the requester or the whole map in between to check that late
 * results are dropped on the main thread.
 */
#include "bots/navigation/NavigationSystem.h"
#include "battle/arena/MapWaypoints.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/TaskPool.h"
#include "tests/bots/navigation/GraphFixture.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <thread>

namespace {

using engine::Vector2;
using Path = std::vector<Vector2>;

// Something a callback carries: tells when and on which thread the callback is let go.
struct Witness {
    // Points at a local of the test, which must outlive the callback because the destructor writes
    // through it.
    bool* released;
    std::thread::id* thread;
    ~Witness() {
        *released = true;
        *thread = std::this_thread::get_id();
    }
};

class NavigationSystemTest : public SceneFixture {
protected:
    // The points are assigned after the component has been added, so callers must not search or
    // query before this returns. Destroying the returned system's object ends the system too.
    NavigationSystem* MakeSystem(std::vector<NavigationPoint> points) {
        engine::SceneObject* map = engine::Scene::Current().CreateObject("Map");
        auto* system = map->AddComponent<NavigationSystem>();
        system->NavigationPoints = std::move(points);
        return system;
    }

    // Frames until `done` holds; the searches run on the pool's real threads.
    template <class Done>
    void FramesUntil(Done done) {
        // The deadline turns an answer that never comes into a failed check instead of an endless
        // loop.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            // The pause gives the workers time to finish, and the frame after it is what hands
            // their results over. Sleeping alone would never bring an answer.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frame(0.02);
        }
        ASSERT_TRUE(done());
    }

    // Links run only from A to B to C, so A to C has a three-point route and C to A has none. Z is
    // linked with nothing.
    static std::vector<NavigationPoint> Line() {
        return MakePoints({{"A", {0, 0}, {"B"}}, {"B", {5, 0}, {"C"}}, {"C", {5, 5}, {}}, {"Z", {20, 20}, {}}});
    }
};

TEST_F(NavigationSystemTest, ASearchAnswersOnTheMainThreadWithAPooledPath) {
    NavigationSystem* system = MakeSystem(Line());
    Frame();
    bool answered = false;
    std::thread::id answeredOn;
    Path points;
    // The ends snap to A and C. The lambda writes to locals by reference, so the test has to wait
    // for the answer before it leaves.
    system->FindPath({0.3F, 0.1F}, {5.2F, 4.6F}, [&](PooledNavigationPath path) {
        answered = true;
        answeredOn = std::this_thread::get_id();
        ASSERT_NE(path, nullptr);
        points = path->navigationPath;
        EXPECT_EQ(path->currentIndex, 0);
        EXPECT_FALSE(path->IsPathEnd());
    });
    EXPECT_FALSE(answered); // never inside the call
    EXPECT_EQ(system->PendingSearches(), 1);
    FramesUntil([&] { return answered; });
    // The test thread is the one that runs the frames, so equal ids mean that the callback did not
    // run on a worker.
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
    EXPECT_EQ(points, (Path{{0, 0}, {5, 0}, {5, 5}}));
    EXPECT_EQ(system->PendingSearches(), 0);
    // The callback let the record go: it is back for the next search.
    EXPECT_EQ(system->Pool().CreatedCount(), 1U);
    EXPECT_EQ(system->Pool().FreeCount(), 1U);
    system->FindPath({0, 0}, {5, 0}, [&](PooledNavigationPath path) { answered = path != nullptr; });
    // Clearing the flag after the call is fine because an answer can only come during a frame. The
    // created count below then shows that the first record was used again.
    answered = false;
    FramesUntil([&] { return answered; });
    EXPECT_EQ(system->Pool().CreatedCount(), 1U);
}

TEST_F(NavigationSystemTest, ASearchWithoutAPathAnswersNoneWithItsRecordBackInThePool) {
    NavigationSystem* system = MakeSystem(Line());
    bool answered = false;
    // C has no links, so the search takes a record from the pool and ends without a route.
    system->FindPath({5, 5}, {0, 0}, [&](PooledNavigationPath path) {
        answered = true;
        EXPECT_EQ(path, nullptr);
        // Checked inside the callback: the unused record must be back before the requester is
        // told, not some time later.
        EXPECT_EQ(system->Pool().FreeCount(), system->Pool().CreatedCount());
    });
    FramesUntil([&] { return answered; });
    EXPECT_EQ(system->Pool().CreatedCount(), 1U);
}

TEST_F(NavigationSystemTest, AResultForAGoneRequesterIsDroppedAndItsRecordReturned) {
    NavigationSystem* system = MakeSystem(Line());
    engine::SceneObject* bot = engine::Scene::Current().CreateObject("Bot");
    engine::SceneObject* other = engine::Scene::Current().CreateObject("Other");
    bool gone = false;
    bool kept = false;
    bool released = false;
    std::thread::id releasedOn;
    // The callback holds a share of the witness. Once the test drops its own, the destructor runs
    // at the moment the callback itself is destroyed.
    auto witness = std::make_shared<Witness>(&released, &releasedOn);
    system->FindPath(
        {0, 0}, {5, 5}, [&gone, witness](PooledNavigationPath) { gone = true; }, bot);
    // A second search with a living requester shows that dropping one result does not hold up the
    // others.
    system->FindPath(
        {0, 0}, {5, 5}, [&kept](PooledNavigationPath path) { kept = path != nullptr; }, other);
    witness.reset();
    // No frame has run since the searches were started, so neither answer can have been delivered
    // yet.
    engine::Scene::Current().DestroyImmediate(bot);
    FramesUntil([&] { return kept && released; });
    EXPECT_FALSE(gone);
    // The search ran on a worker, but whatever the callback captured must still be freed on the
    // main thread, where scene objects may be touched.
    EXPECT_EQ(releasedOn, std::this_thread::get_id());
    EXPECT_EQ(system->PendingSearches(), 0);
    EXPECT_EQ(system->Pool().FreeCount(), system->Pool().CreatedCount());
}

TEST_F(NavigationSystemTest, AResultArrivingAfterTheMapIsDestroyedIsDroppedOnTheMainThread) {
    // Many searches so that some are still queued or running when the map goes.
    std::vector<NavigationPoint> points;
    // Builds a 20 by 20 grid in which point i stands at (i % 20, i / 20). A step of 20 links the
    // rows; a step of 1 links neighbours in a row and also joins row ends, such as 19 at (19, 0)
    // with 20 at (0, 1).
    for (int i = 0; i < 400; ++i) {
        std::vector<std::string> links;
        for (int d : {1, 20}) {
            if (i + d < 400) {
                links.push_back(PointId(i + d));
            }
            if (i - d >= 0) {
                links.push_back(PointId(i - d));
            }
        }
        NavigationPoint p;
        p.Id = PointId(i);
        p.Position = {static_cast<float>(i % 20), static_cast<float>(i / 20)};
        p.ConnectedPoints = links;
        points.push_back(p);
    }
    NavigationSystem* system = MakeSystem(points);
    std::vector<PooledNavigationPath> kept;
    bool called = false;
    int released = 0;
    bool offMain = false;
    struct Count {
        int* released;
        bool* offMain;
        std::thread::id main;
        ~Count() {
            ++*released;
            *offMain = *offMain || std::this_thread::get_id() != main;
        }
    };
    for (int i = 0; i < 64; ++i) {
        // Each callback gets its own counter object, and the local share ends with the loop pass.
        // So 64 destructor calls mean that all 64 callbacks have been let go.
        auto count = std::make_shared<Count>(&released, &offMain, std::this_thread::get_id());
        system->FindPath({0, 0}, {19, 19}, [&called, count, &kept](PooledNavigationPath path) {
            called = true;
            kept.push_back(std::move(path));
        });
    }
    // No frame has run yet, so all 64 answers are still outstanding when their system goes.
    engine::Scene::Current().DestroyImmediate(&system->GetSceneObject());
    EXPECT_EQ(NavigationSystem::Instance(), nullptr);
    // Frames are still needed with the system gone, because the dropped callbacks are released
    // while frames run.
    FramesUntil([&] { return released == 64; });
    EXPECT_FALSE(called);
    EXPECT_TRUE(kept.empty());
    EXPECT_FALSE(offMain);
}

TEST_F(NavigationSystemTest, APathOutlivesTheMapThatLentIt) {
    NavigationSystem* system = MakeSystem(Line());
    PooledNavigationPath held;
    system->FindPath({0, 0}, {5, 5}, [&](PooledNavigationPath path) { held = std::move(path); });
    FramesUntil([&] { return held != nullptr; });
    // The pool goes with the system while one of its records is out on loan. The record must stay
    // readable and then free itself.
    engine::Scene::Current().DestroyImmediate(&system->GetSceneObject());
    EXPECT_EQ(held->navigationPath.size(), 3U);
    held.reset(); // freed, with no pool to go back to
}

TEST_F(NavigationSystemTest, WithoutPointsEveryQueryAnswersAtOnceAndNothingRuns) {
    NavigationSystem* system = MakeSystem({});
    Frame();
    bool answered = false;
    // With no points the callback runs inside the call, unlike a real search, so a caller must be
    // ready for both.
    system->FindPath({1, 2}, {3, 4}, [&](PooledNavigationPath path) {
        answered = true;
        EXPECT_EQ(path, nullptr);
    });
    EXPECT_TRUE(answered);
    EXPECT_EQ(system->PendingSearches(), 0);
    EXPECT_EQ(system->Pool().CreatedCount(), 0U);
    EXPECT_FALSE(system->HasPoints());
    EXPECT_EQ(system->GetPoint({1, 2}), nullptr);
    // There is nothing to snap to, so the plain product (1, 2) * 3 = (3, 6) comes back.
    EXPECT_EQ(system->GetNearPointByDirection({1, 2}, 3), Vector2(3, 6));
    EXPECT_EQ(system->GetRandomPosition(), Vector2());
    EXPECT_EQ(system->GetNearHealthPoint({1, 2}), Vector2());
    // Index 0 does not exist in an empty graph; the query answers with an empty list.
    EXPECT_TRUE(system->Neighbours(0).empty());
}

TEST_F(NavigationSystemTest, QueriesSnapToTheGraph) {
    using T = NavigationPointType;
    // A names B twice and also Q, which no point has as its id. The neighbour count of 1 further
    // down shows that the repeat and the unknown name are dropped.
    NavigationSystem* system = MakeSystem(MakePoints({{"A", {0, 0}, {"B", "Q", "B"}},
                                                      {"B", {4, 0}, {}},
                                                      {"H", {0, 4}, {}, T::HealthSpawnPoint},
                                                      {"C", {4, 4}, {"A"}}}));
    Frame();
    // The product of direction and magnitude is a map position, not an offset from anyone.
    EXPECT_EQ(system->GetNearPointByDirection({1, 1}, 3.5F), Vector2(4, 4));
    // The product is (0, 3), which is 1 from H and 3 from A.
    EXPECT_EQ(system->GetNearPointByDirection({0, 1}, 3), Vector2(0, 4));
    ASSERT_NE(system->GetPoint({2, 0}), nullptr);
    // (2, 0) is 2 away from both A and B, and the later point wins a tie, as it does for search
    // ends.
    EXPECT_EQ(system->GetPoint({2, 0})->Id, "B");
    // C is closer to (9, 9), but only points of the health type count here.
    EXPECT_EQ(system->GetNearHealthPoint({9, 9}), Vector2(0, 4));
    ASSERT_EQ(system->Neighbours(0).size(), 1U);
    EXPECT_EQ(system->Neighbours(0)[0].point, 1);
    EXPECT_FLOAT_EQ(system->Neighbours(0)[0].distance, 4.0F);

    engine::Random::Seed(3);
    std::map<float, int> drawn;
    for (int i = 0; i < 400; ++i) {
        Vector2 p = system->GetRandomPosition();
        // Folds a position into one key; the four points give 0, 40, 4 and 44, so none share a
        // counter.
        ++drawn[p.x * 10 + p.y];
    }
    ASSERT_EQ(drawn.size(), 4U);
    for (auto [key, count] : drawn) {
        // 400 draws over four points average 100 each. The bound of 60 leaves room for chance but
        // catches a point that is hardly ever picked.
        EXPECT_GT(count, 60) << key;
    }

    PooledNavigationPath straight;
    // Answers within the call and keeps the given ends as they are: neither (1, 1) nor (7, 8) is a
    // point of the graph.
    system->FindStraightPath({1, 1}, {7, 8}, [&](PooledNavigationPath path) { straight = std::move(path); });
    ASSERT_NE(straight, nullptr);
    EXPECT_EQ(straight->navigationPath, (Path{{1, 1}, {7, 8}}));
}

TEST_F(NavigationSystemTest, EditedPointsAreSeenByTheNextSearchWhileARunningOneKeepsItsGraph) {
    NavigationSystem* system = MakeSystem(Line());
    Frame();
    Path first;
    Path second;
    // Started before the edits, so it must answer from the graph as it was then, whenever its
    // worker gets to run.
    system->FindPath({0, 0}, {5, 5}, [&](PooledNavigationPath path) { first = path->navigationPath; });
    NavigationPoint shortcut({1, 2});
    std::string id = shortcut.Id;
    // Edits the public list directly, without telling the system, and names a point that is only
    // added two lines further on. The next search has to notice both changes.
    system->NavigationPoints[0].ConnectedPoints.push_back(id);
    shortcut.ConnectedPoints = {"C"};
    system->AddNavigationPointData(shortcut);
    system->FindPath({0, 0}, {5, 5}, [&](PooledNavigationPath path) { second = path->navigationPath; });
    FramesUntil([&] { return !first.empty() && !second.empty(); });
    EXPECT_EQ(first, (Path{{0, 0}, {5, 0}, {5, 5}}));
    // The new way costs about 2.24 + 5 = 7.24 against 10 over B, so the second search takes it.
    EXPECT_EQ(second, (Path{{0, 0}, {1, 2}, {5, 5}}));
    system->RemoveNavigationPointData(id);
    // Without the shortcut the nearest point to (1, 2) is A, about 2.24 away, while B is about
    // 4.47 away.
    EXPECT_EQ(system->GetPoint({1, 2})->Id, "A");
}

TEST_F(NavigationSystemTest, TheInstanceIsTheScenesSystemOrOneOnTheMapsWaypoints) {
    EXPECT_EQ(NavigationSystem::Instance(), nullptr);
    engine::SceneObject* map = engine::Scene::Current().CreateObject("Map");
    map->AddComponent<MapWaypoints>()->NavigationPoints = Line();
    // The scene has waypoints but no system yet, so asking for the instance adds one to the map's
    // object and fills it with the four points.
    NavigationSystem* made = NavigationSystem::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(&made->GetSceneObject(), map);
    EXPECT_EQ(made->NavigationPoints.size(), 4U);
    // A second call must find the system made by the first and not add another.
    EXPECT_EQ(NavigationSystem::Instance(), made);
    engine::Scene::Current().DestroyImmediate(map);
    EXPECT_EQ(NavigationSystem::Instance(), nullptr);
    // This map has no waypoints: an existing system is found on its own, and the instance lost
    // with the earlier map does not get in the way.
    NavigationSystem* own = MakeSystem(Line());
    EXPECT_EQ(NavigationSystem::Instance(), own);
}

} // namespace
