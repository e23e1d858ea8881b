// Checks of the arena's data: room to move, clear spawn points and a usable waypoint graph.
#include "battle/BattleLayers.h"
#include "battle/arena/ArenaTemplates.h"
#include "battle/arena/HealthBox.h"
#include "battle/arena/MagnetArea.h"
#include "battle/arena/Map.h"
#include "battle/arena/MapLayout.h"
#include "battle/arena/MapWaypoints.h"
#include "battle/arena/MovementEffector.h"
#include "core/ResourcesManager.h"
#include "core/tables/MapsDataConfig.h"
#include "engine/Application.h"
#include "engine/Template.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

using engine::Vector2;

// Used as a diameter: points and links need half of it as clearance, while the strip outside the
// magnet area needs more than the whole.
constexpr float BodySizeInUnits = 2.0F;
constexpr float MinimalGap = 3.0F;

// Projects p onto the line through a and b, then clamps t so that the nearest point stays on the
// segment. For a (0,0), b (2,0) and p (5,4), t is 10/4 = 2.5, clamped to 1, which gives the
// distance to b: 5. A zero-length segment takes t = 0, which avoids dividing by zero.
float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 d = b - a;
    float l = d.SqrMagnitude();
    float t = l == 0.0F ? 0.0F : std::clamp(Vector2::Dot(p - a, d) / l, 0.0F, 1.0F);
    return Vector2::Distance(p, a + d * t);
}

// Positive when b lies to the left of the direction from o to a, negative to the right, zero on
// the line. With o (0,0), a (1,0) and b (0,1) it is 1.
float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// True when each segment's ends lie on different sides of the other's line. A zero counts with the
// negative side, so segments on one line are reported as not crossing; SegmentsDistance still gets
// 0 for an overlap from its endpoint distances.
bool SegmentsCross(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    return (Cross(c, d, a) > 0) != (Cross(c, d, b) > 0) && (Cross(a, b, c) > 0) != (Cross(a, b, d) > 0);
}

// Two segments that don't cross are closest at an endpoint of one of them, so four
// point-to-segment distances are enough.
float SegmentsDistance(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    if (SegmentsCross(a, b, c, d)) {
        return 0.0F;
    }
    return std::min(
        {SegmentDistance(a, c, d), SegmentDistance(b, c, d), SegmentDistance(c, a, b), SegmentDistance(d, a, b)});
}

// An obstacle in world units: a circle, or a closed outline.
struct Shape {
    // Selects which fields count: center and radius for a circle, outline for a polygon. The
    // distance methods branch on it first.
    bool circle;
    Vector2 center;
    float radius;
    std::vector<Vector2> outline;

    // Obstacle points are relative to the obstacle's position, so they are shifted here: position
    // (4,0) and point (1,0) give (5,0). Everything after this works in world units.
    static Shape Of(const MapObstacle& o) {
        Shape s{o.shape == MapObstacle::Shape::Circle, o.position, o.radius, {}};
        for (Vector2 p : o.points) {
            s.outline.push_back(o.position + p);
        }
        return s;
    }

    // Even-odd rule: counts the edges that a ray from p towards positive x crosses, and an odd
    // count means inside. The first condition picks edges that span p's height, which also keeps
    // b.y - a.y from being zero in the division.
    bool Contains(Vector2 p) const {
        bool in = false;
        for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
            Vector2 a = outline[i];
            Vector2 b = outline[j];
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
                in = !in;
            }
        }
        return in;
    }

    // Calls edge for each side of the outline; the modulo joins the last point to the first to
    // close it. An empty outline yields 1e9, which reads as far away.
    template <class Edge>
    float MinOverEdges(Edge edge) const {
        float best = 1e9F;
        for (std::size_t i = 0; i < outline.size(); ++i) {
            best = std::min(best, edge(outline[i], outline[(i + 1) % outline.size()]));
        }
        return best;
    }

    // Clearance from a point (negative inside).
    float DistanceTo(Vector2 p) const {
        // A circle gives its real depth when p is inside, but a polygon gives a flat -1. Compare
        // the result with a threshold and don't use it as a depth.
        if (circle) {
            return Vector2::Distance(p, center) - radius;
        }
        return Contains(p) ? -1.0F : MinOverEdges([p](Vector2 a, Vector2 b) { return SegmentDistance(p, a, b); });
    }

    // Clearance of a straight path from a to b. A path that cuts through a polygon with both ends
    // outside gives 0 by way of SegmentsCross, not -1, so a check for a negative value alone would
    // miss it.
    float DistanceTo(Vector2 a, Vector2 b) const {
        if (circle) {
            return SegmentDistance(center, a, b) - radius;
        }
        if (Contains(a) || Contains(b)) {
            return -1.0F;
        }
        return MinOverEdges([a, b](Vector2 c, Vector2 d) { return SegmentsDistance(a, b, c, d); });
    }

    // A circle is treated as its centre with the radius subtracted afterwards, so mixed pairs
    // reuse the point version. Radii 1 and 2 with centres 6 apart leave 3, just enough for
    // MinimalGap.
    float DistanceTo(const Shape& other) const {
        if (circle && other.circle) {
            return Vector2::Distance(center, other.center) - radius - other.radius;
        }
        if (circle) {
            return other.DistanceTo(center) - radius;
        }
        if (other.circle) {
            return DistanceTo(other.center) - other.radius;
        }
        return MinOverEdges([&other](Vector2 a, Vector2 b) { return other.DistanceTo(a, b); });
    }

    // The points a wall test must look at.
    std::vector<Vector2> Extremes() const {
        // The walls are parallel to the axes, so a polygon comes closest to them at a corner and a
        // circle at one of its four axis points.
        if (!circle) {
            return outline;
        }
        return {center + Vector2(radius, 0), center - Vector2(radius, 0), center + Vector2(0, radius),
                center - Vector2(0, radius)};
    }
};

// Loads the map's data and converts each obstacle in order, so shapes[i] matches
// layout.obstacles[i]; the failure messages rely on that.
class Map0Test : public ::testing::Test {
protected:
    void SetUp() override {
        std::optional<MapLayout> loaded = MapLayout::Load(MapLayout::FileOf("Map_0"));
        // A fatal failure leaves SetUp before the empty optional is dereferenced, and gtest then
        // skips the test body.
        ASSERT_TRUE(loaded.has_value());
        layout = *loaded;
        for (const MapObstacle& o : layout.obstacles) {
            shapes.push_back(Shape::Of(o));
        }
    }

    // Distance from p to the nearest obstacle, or 1e9 when there are none. Walls are not
    // considered.
    float Clearance(Vector2 p) const {
        float best = 1e9F;
        for (const Shape& s : shapes) {
            best = std::min(best, s.DistanceTo(p));
        }
        return best;
    }

    // The area is centred on the origin, and margin shrinks it on each side: with a half width of
    // 20 and a margin of 1, x passes up to 19.
    bool InsideMagnet(Vector2 p, float margin) const {
        Vector2 half = layout.MagnetHalfSize();
        return std::abs(p.x) + margin <= half.x && std::abs(p.y) + margin <= half.y;
    }

    MapLayout layout;
    std::vector<Shape> shapes;
};

TEST_F(Map0Test, TheFloorIsAboutFortyEightByThirtyWithTheMagnetAreaInsideTheWalls) {
    EXPECT_EQ(layout.name, "Map_0");
    // The tolerance of 4 accepts widths from 44 to 52 and, below, heights from 26 to 34.
    EXPECT_NEAR(layout.size.x, 48.0F, 4.0F);
    EXPECT_NEAR(layout.size.y, 30.0F, 4.0F);
    // Room for a whole bug between the area's edge and the wall, so that it can leave and drift back.
    EXPECT_GT(layout.magnetInset, BodySizeInUnits);
    EXPECT_LT(layout.magnetInset, 6.0F);
    EXPECT_EQ(layout.speedZones.size(), 2U);
    EXPECT_GE(layout.obstacles.size(), 8U);
    std::set<std::string> kinds;
    for (const MapObstacle& o : layout.obstacles) {
        kinds.insert(o.kind);
    }
    // Set equality works both ways: each of the four kinds must occur at least once and no other
    // kind may.
    EXPECT_EQ(kinds, (std::set<std::string>{"leaf", "mushroom", "rock", "twig"}));
}

TEST_F(Map0Test, EveryGapBetweenObstaclesAndWallsLetsABugThrough) {
    Vector2 half = layout.HalfSize();
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        // Starting at i + 1 measures each pair once and keeps a shape from being compared with
        // itself.
        for (std::size_t j = i + 1; j < shapes.size(); ++j) {
            EXPECT_GE(shapes[i].DistanceTo(shapes[j]), MinimalGap)
                << layout.obstacles[i].kind << " " << i << " and " << j;
        }
        for (Vector2 p : shapes[i].Extremes()) {
            // What remains between the point and the nearer wall; it turns negative for a point
            // beyond a wall, so that fails too.
            EXPECT_GE(std::min(half.x - std::abs(p.x), half.y - std::abs(p.y)), MinimalGap) << "obstacle " << i;
        }
    }
}

TEST_F(Map0Test, SpawnPointsAreClearApartAndInsideTheMagnetArea) {
    ASSERT_GE(layout.spawnPoints.size(), 8U);
    for (std::size_t i = 0; i < layout.spawnPoints.size(); ++i) {
        Vector2 p = layout.spawnPoints[i];
        EXPECT_GE(Clearance(p), 2.0F) << "spawn point " << i;
        // Half a body of margin keeps a bug standing on the spawn point wholly inside the area.
        EXPECT_TRUE(InsideMagnet(p, BodySizeInUnits * 0.5F)) << "spawn point " << i;
        for (std::size_t j = i + 1; j < layout.spawnPoints.size(); ++j) {
            EXPECT_GE(Vector2::Distance(p, layout.spawnPoints[j]), 4.0F) << i << " and " << j;
        }
    }
}

TEST_F(Map0Test, TheWaypointGraphMarksTheSpawnsAndHealthPointsAndIsWhole) {
    // Holds pointers into layout.navigationPoints, which stay valid because the test doesn't
    // change that vector.
    std::map<std::string, const NavigationPoint*> byId;
    int health = 0;
    std::vector<Vector2> spawnMarks;
    for (const NavigationPoint& p : layout.navigationPoints) {
        // emplace keeps the first entry and reports false when the Id is already present.
        EXPECT_TRUE(byId.emplace(p.Id, &p).second) << "duplicate id " << p.Id;
        health += p.pointType == NavigationPointType::HealthSpawnPoint ? 1 : 0;
        if (p.pointType == NavigationPointType::SpawnPoint) {
            spawnMarks.push_back(p.Position);
        }
        EXPECT_GE(Clearance(p.Position), BodySizeInUnits * 0.5F) << p.Id;
        EXPECT_TRUE(InsideMagnet(p.Position, 0.0F)) << p.Id;
    }
    EXPECT_GE(health, 2);
    EXPECT_LE(health, 4);
    std::vector<Vector2> spawns = layout.spawnPoints;
    // Sorts by x, then by y, so the two lists compare equal whatever order the data gives them in.
    // The comparison is exact, and a repeated or missing point breaks it.
    auto order = [](Vector2 a, Vector2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; };
    std::sort(spawns.begin(), spawns.end(), order);
    std::sort(spawnMarks.begin(), spawnMarks.end(), order);
    EXPECT_EQ(spawnMarks, spawns);

    for (const NavigationPoint& p : layout.navigationPoints) {
        EXPECT_FALSE(p.ConnectedPoints.empty()) << p.Id;
        for (const std::string& id : p.ConnectedPoints) {
            auto to = byId.find(id);
            // Has to be fatal: the loop below dereferences the iterator, which an unknown id would
            // leave at end().
            ASSERT_NE(to, byId.end()) << p.Id << " -> " << id;
            EXPECT_NE(id, p.Id);
            for (std::size_t k = 0; k < shapes.size(); ++k) {
                // Half a body on either side of the straight line between the points must be free
                // of obstacles.
                EXPECT_GE(shapes[k].DistanceTo(p.Position, to->second->Position), BodySizeInUnits * 0.5F)
                    << p.Id << " -> " << id << " passes obstacle " << k;
            }
        }
    }

    // Every point reaches every other one and is reached from it.
    for (bool forward : {true, false}) {
        // Walks the graph from the first point, once along the links and once against them. If
        // both walks see all points, any point can reach any other through the first. With only a
        // link A -> B, the forward walk from A sees two points but the backward one sees just A,
        // and the size check fails.
        std::set<std::string> seen{layout.navigationPoints.front().Id};
        std::vector<std::string> open{layout.navigationPoints.front().Id};
        while (!open.empty()) {
            std::string at = open.back();
            open.pop_back();
            for (const NavigationPoint& p : layout.navigationPoints) {
                // Forward reads the links of the current point and looks for p; backward reads the
                // links of p and looks for the current point.
                const auto& links = forward ? byId[at]->ConnectedPoints : p.ConnectedPoints;
                bool linked = forward ? std::find(links.begin(), links.end(), p.Id) != links.end()
                                      : std::find(links.begin(), links.end(), at) != links.end();
                // insert reports true only the first time, so a point is opened once and cycles in
                // the graph can't keep the loop running.
                if (linked && seen.insert(p.Id).second) {
                    open.push_back(p.Id);
                }
            }
        }
        EXPECT_EQ(seen.size(), layout.navigationPoints.size())
            << (forward ? "reached from the first" : "reaching the first");
    }
}

TEST_F(Map0Test, WaypointsCoverTheOpenFloor) {
    Vector2 half = layout.MagnetHalfSize();
    // Samples the magnet area on a one-unit grid that starts one unit in from its edges.
    for (float x = -half.x + 1.0F; x <= half.x - 1.0F; x += 1.0F) {
        for (float y = -half.y + 1.0F; y <= half.y - 1.0F; y += 1.0F) {
            // A body centred here would touch an obstacle, so the place doesn't count as open
            // floor.
            if (Clearance({x, y}) < 1.0F) {
                continue;
            }
            float nearest = 1e9F;
            for (const NavigationPoint& p : layout.navigationPoints) {
                nearest = std::min(nearest, Vector2::Distance({x, y}, p.Position));
            }
            // Measured in a straight line; obstacles in between are not taken into account.
            EXPECT_LE(nearest, 5.0F) << "(" << x << ", " << y << ")";
        }
    }
}

TEST(MapLayoutTest, MalformedDataIsRefusedWithItsReason) {
    const std::string good =
        R"({"name":"M","size":[20,10],"magnetInset":2,"obstacles":[{"kind":"rock","position":[0,0],"shape":"circle","radius":1}],)"
        R"("speedZones":[],"spawnPoints":[[1,1]],"NavigationPoints":[{"Id":"A","pointType":"SpawnPoint","Position":[1,1],"ConnectedPoints":[]}]})";
    EXPECT_NO_THROW(MapLayout::Parse(good));
    struct Case {
        std::string from;
        std::string to;
        std::string reason;
    };
    // Each case makes one replacement in the valid text and names a part of the expected message.
    // For magnetInset 6, the insets on two opposite sides take 12 from a height of 10, so no area
    // is left.
    const Case cases[] = {
        {R"("name":"M",)", "", "missing \"name\""},
        {R"([20,10])", R"([20])", "\"size\" is not a pair of numbers"},
        {R"("shape":"circle","radius":1)", R"("shape":"polygon","points":[[0,0],[1,0]])", "fewer than 3 points"},
        {R"("shape":"circle")", R"("shape":"star")", "unknown obstacle shape"},
        {R"("SpawnPoint")", R"("Spawn")", "unknown point type"},
        {R"("magnetInset":2)", R"("magnetInset":6)", "does not fit"},
        {R"("ConnectedPoints":[])", R"("ConnectedPoints":[3])", "\"ConnectedPoints\" is not a text"},
        {"}", "", "parse"},
    };
    for (const Case& c : cases) {
        std::string text = good;
        // Searches from the end, so the "}" case removes the brace that closes the whole text.
        std::size_t at = text.rfind(c.from);
        // Catches a case that no longer matches the valid text; replace would throw out_of_range
        // at npos.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        try {
            MapLayout::Parse(text);
            ADD_FAILURE() << "accepted: " << c.reason;
        } catch (const MapLayoutError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    // A file that can't be loaded gives an empty optional, whereas malformed text makes Parse
    // throw.
    EXPECT_FALSE(MapLayout::Load("/nonexistent/Map_X.json").has_value());
}

// The template registry and the assets path outlive a single test, so both are put back in
// TearDown.
class Map0TemplateTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        engine::TemplateRegistry::Clear();
        ArenaTemplates::Register();
    }
    void TearDown() override {
        ResourcesManager::UnloadResources();
        engine::TemplateRegistry::Clear();
        engine::Application::SetAssetsPath(assets);
        SceneFixture::TearDown();
    }
    // Initialised when the fixture is constructed, before SetUp and the test body, so it holds the
    // path from before any test changes it.
    std::filesystem::path assets = engine::Application::AssetsPath();
};

TEST_F(Map0TemplateTest, TheMapsTablesFirstRowBuildsTheArenaWithItsParts) {
    std::shared_ptr<const MapData> row = MapsDataConfig::GetMap(0);
    ASSERT_NE(row, nullptr);
    const engine::Template* map0 = ResourcesManager::GetMap(row->Id);
    ASSERT_NE(map0, nullptr);
    engine::SceneObject* root = map0->Instantiate();
    Map* map = root->GetComponent<Map>();
    ASSERT_NE(map, nullptr);
    MapLayout layout = *MapLayout::Load(MapLayout::FileOf("Map_0"));
    EXPECT_EQ(map->SpawnPoints(), layout.spawnPoints);
    EXPECT_EQ(root->GetComponent<MapWaypoints>()->NavigationPoints.size(), layout.navigationPoints.size());

    engine::SceneObject* walls = root->Find("Walls");
    ASSERT_NE(walls, nullptr);
    EXPECT_EQ(walls->Layer(), BattleLayers::Obstacles);
    EXPECT_TRUE(walls->GetComponent<engine::EdgeCollider2D>()->Loop());
    engine::SceneObject* magnet = root->Find("MagnetArea");
    ASSERT_NE(magnet, nullptr);
    EXPECT_EQ(magnet->Layer(), BattleLayers::Zones);
    EXPECT_NE(magnet->GetComponent<MagnetArea>(), nullptr);
    EXPECT_TRUE(magnet->GetComponent<engine::BoxCollider2D>()->IsTrigger());
    std::vector<MovementEffector*> trails;
    root->GetComponentsInChildren(trails);
    ASSERT_EQ(trails.size(), 2U);
    for (MovementEffector* trail : trails) {
        EXPECT_EQ(trail->GetSceneObject().Layer(), BattleLayers::Zones);
        EXPECT_TRUE(trail->GetComponent<engine::BoxCollider2D>()->IsTrigger());
    }

    // The colliders stand where the data puts them: solid at each obstacle, nothing at a spawn point.
    engine::PhysicsWorld& physics = engine::Scene::Current().Physics();
    for (const MapObstacle& o : layout.obstacles) {
        // The tiny probe circle asks for a solid collider at the obstacle's own position, so a
        // polygon's outline has to cover that position as well.
        EXPECT_NE(physics.OverlapCircle(o.position, 0.05F, BattleLayers::ObstaclesMask), nullptr) << o.kind;
    }
    for (Vector2 p : layout.spawnPoints) {
        // The probe radius of 1 is half a body.
        EXPECT_EQ(physics.OverlapCircle(p, 1.0F, BattleLayers::ObstaclesMask), nullptr);
    }
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(BattleLayers::Zones, BattleLayers::Obstacles));
}

TEST_F(Map0TemplateTest, AMapWithoutItsDataIsABareObject) {
    // Points the assets at a missing folder before the map is requested; the instance must then
    // have neither a Map component nor children.
    engine::Application::SetAssetsPath("/nonexistent");
    engine::SceneObject* root = ResourcesManager::GetMap("Map_0")->Instantiate();
    EXPECT_EQ(root->GetComponent<Map>(), nullptr);
    EXPECT_EQ(root->ChildCount(), 0U);
}

TEST_F(Map0TemplateTest, TheItemsFolderOffersAHealthBox) {
    ResourcesManager::LoadResources();
    HealthBox* box = ResourcesManager::GetItem<HealthBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->ObjectsMask, BattleLayers::PlayersMask);
    EXPECT_EQ(box->GetSceneObject().Layer(), BattleLayers::Items);
}

} // namespace
