/*
 * Checks how a map picks spawn points: at random among those with no player collider near them,
 * with fallbacks when all are taken or none exist. MakeMap builds the scene tree from the
 * fixture's points, the tests place circles on chosen layers, and Draws samples the map often
 * enough to show its whole range. The tests that sample repeatedly seed the random generator
 * first, so their outcomes repeat from run to run.
 */
#include "battle/arena/Map.h"
#include "battle/BattleLayers.h"
#include "engine/Random.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using engine::SceneObject;
using engine::Vector2;

class MapTest : public PhysicsFixture {
public:
    // A map with four spawn points on a 10-unit square.
    Map* MakeMap() {
        SceneObject* root = Object("Map", {0, 0});
        root->SetActive(false); // the hooks run once the tree is built, as a template does it
        SceneObject* container = GetScene().CreateObject("SpawnPoints", root);
        for (Vector2 p : points) {
            GetScene().CreateObject("Spawn", container)->GetTransform().SetPosition(p);
        }
        auto* map = root->AddComponent<Map>();
        map->SpawnPointsContainer = container;
        root->SetActive(true);
        map->SetPlayersMask(BattleLayers::PlayersMask);
        return map;
    }

    void Occupy(Vector2 at, float radius = 1.0F, int layer = BattleLayers::Players) {
        Circle(Object("bug", at, layer), radius);
    }

    // Collects the distinct results. With four free points the chance that 200 draws miss a given
    // one is 0.75 to the power 200, practically zero, so the set's size tells how many points were
    // eligible.
    std::set<std::pair<float, float>> Draws(Map& map, int count) {
        std::set<std::pair<float, float>> seen;
        for (int i = 0; i < count; ++i) {
            Vector2 p = map.GetRandomSpawnPoint();
            seen.insert({p.x, p.y});
        }
        return seen;
    }

    std::vector<Vector2> points{{-5, -5}, {5, -5}, {5, 5}, {-5, 5}};
};

TEST_F(MapTest, TheSpawnPointsAreTheContainersChildrenInOrder) {
    Map* map = MakeMap();
    EXPECT_EQ(map->SpawnPoints(), points);
    EXPECT_FLOAT_EQ(map->positionCheckRadius, 2.0F);
}

TEST_F(MapTest, ChoosesOnlyAmongFreePointsUniformly) {
    engine::Random::Seed(7);
    Map* map = MakeMap();
    struct Case {
        const char* name;
        Vector2 at;
        float radius;
        int layer;
        bool busiesFirst;
    };
    // The gap is measured to the collider's edge, not its centre. From the point at y -5, a centre
    // at -7.5 with radius 0.6 leaves 2.5 - 0.6 = 1.9, inside the check radius of 2; a centre at
    // -8.5 with radius 0.4 leaves 3.1.
    const Case cases[] = {
        {"a bug on the point", {-5, -5}, 1.0F, BattleLayers::Players, true},
        {"an edge within two units", {-5, -7.5F}, 0.6F, BattleLayers::Players, true},
        {"an edge beyond two units", {-5, -8.5F}, 0.4F, BattleLayers::Players, false},
        {"a collider of another layer", {-5, -5}, 1.0F, BattleLayers::Obstacles, false},
    };
    for (const Case& c : cases) {
        SceneObject* probe = Object("probe", c.at, c.layer);
        Circle(probe, c.radius);
        std::set<std::pair<float, float>> seen = Draws(*map, 200);
        EXPECT_EQ(seen.contains({-5.0F, -5.0F}), !c.busiesFirst) << c.name;
        EXPECT_EQ(seen.size(), c.busiesFirst ? 3U : 4U) << c.name;
        // Removed at once, since a probe still in the scene would keep the first point busy in the
        // next case.
        GetScene().DestroyImmediate(probe);
    }
}

TEST_F(MapTest, DrawsAreSpreadOverTheFreePoints) {
    engine::Random::Seed(11);
    Map* map = MakeMap();
    int counts[4] = {};
    for (int i = 0; i < 4000; ++i) {
        Vector2 p = map->GetRandomSpawnPoint();
        for (std::size_t k = 0; k < points.size(); ++k) {
            counts[k] += p == points[k] ? 1 : 0;
        }
    }
    for (int count : counts) {
        // An even choice has a standard deviation of about 27 here, the root of 4000 * 0.25 *
        // 0.75, so 150 leaves over five deviations of room.
        EXPECT_NEAR(count, 1000, 150);
    }
}

TEST_F(MapTest, WhenEveryPointIsBusyAnyPointIsUsed) {
    engine::Random::Seed(3);
    Map* map = MakeMap();
    for (Vector2 p : points) {
        Occupy(p);
    }
    EXPECT_EQ(Draws(*map, 200).size(), 4U);
}

TEST_F(MapTest, PointsAreParsedOnceAndAgainOnlyWhenEmpty) {
    Map* map = MakeMap();
    SceneObject* container = map->SpawnPointsContainer.Get();
    // The map already holds four points, so a child added now is not picked up by the next draw.
    GetScene().CreateObject("Late", container)->GetTransform().SetPosition(Vector2(9, 9));
    map->GetRandomSpawnPoint();
    EXPECT_EQ(map->SpawnPoints().size(), 4U);

    // A map made without points finds the ones its container holds by the first choice.
    SceneObject* root = Object("Empty", {0, 0});
    auto* late = root->AddComponent<Map>();
    SceneObject* lateContainer = GetScene().CreateObject("SpawnPoints", root);
    GetScene().CreateObject("Spawn", lateContainer)->GetTransform().SetPosition(Vector2(3, 4));
    late->SpawnPointsContainer = lateContainer;
    ASSERT_TRUE(late->SpawnPoints().empty());
    EXPECT_EQ(late->GetRandomSpawnPoint(), Vector2(3, 4));
    EXPECT_EQ(late->SpawnPoints().size(), 1U);
}

TEST_F(MapTest, AMapWithoutSpawnPointsAnswersItsOwnPosition) {
    SceneObject* root = Object("Bare", {2, 1});
    auto* map = root->AddComponent<Map>();
    EXPECT_EQ(map->GetRandomSpawnPoint(), Vector2(2, 1));
}

} // namespace
