/*
 * Pins down how a graph reads its authored points: how listed ids become directed neighbours,
 * which point wins a tie, and what is answered when nothing fits. The graphs are tiny and given in
 * index order, so the expected indices can be read off the lists. The last test covers the id that
 * a point makes up for itself.
 */
#include "bots/navigation/NavigationGraph.h"
#include "engine/Random.h"
#include "tests/bots/navigation/GraphFixture.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace {

using engine::Vector2;

// Gives ids instead of indices, in neighbour order, so that the expected lists read like the
// authored links.
std::vector<std::string> NeighbourIds(const NavigationGraph& graph, int index) {
    std::vector<std::string> ids;
    for (const NavigationGraph::Neighbour& n : graph.Neighbours(index)) {
        ids.push_back(graph.Point(n.point).Id);
    }
    return ids;
}

// Only the links of A change from case to case; B and C stay fixed to show that one point's list
// never affects another's. C reaches A even when A does not list C.
TEST(NavigationGraphTest, NeighboursFollowTheConnectionsInTheirOrderAndAreDirected) {
    struct Case {
        const char* what;
        std::vector<std::string> links;
        std::vector<std::string> neighbours;
    };
    const Case cases[] = {
        {"listed order", {"C", "B"}, {"C", "B"}},
        {"a point listed twice keeps its first place", {"B", "C", "B"}, {"B", "C"}},
        {"unknown ids are skipped", {"X", "B", "", "C"}, {"B", "C"}},
        {"no connections", {}, {}},
    };
    for (const Case& c : cases) {
        NavigationGraph graph(MakePoints({{"A", {0, 0}, c.links}, {"B", {3, 4}, {}}, {"C", {0, 2}, {"A"}}}));
        EXPECT_EQ(NeighbourIds(graph, 0), c.neighbours) << c.what;
        // B lists nobody, whoever lists it.
        EXPECT_TRUE(graph.Neighbours(1).empty()) << c.what;
        EXPECT_EQ(NeighbourIds(graph, 2), std::vector<std::string>{"A"}) << c.what;
    }
}

// Two points share the id B. The link must lead to the first, at index 1 and distance 5 (3 and 4
// along the axes); the second would give index 2 and distance 50.
TEST(NavigationGraphTest, NeighboursCarryTheDistanceAndAnIdNamesItsFirstPoint) {
    NavigationGraph graph(MakePoints({{"A", {0, 0}, {"B"}}, {"B", {3, 4}, {}}, {"B", {30, 40}, {}}}));
    ASSERT_EQ(graph.Neighbours(0).size(), 1U);
    EXPECT_EQ(graph.Neighbours(0)[0].point, 1);
    EXPECT_FLOAT_EQ(graph.Neighbours(0)[0].distance, 5.0F);
}

// The two lookups settle ties in opposite ways, which a rewrite could easily lose. From (0, 0.5)
// both health points are about 2.06 away and P is 2.5 away, so the nearest is index 2, but the
// health point is index 0.
TEST(NavigationGraphTest, NearestPointTiesGoToTheLaterPointAndHealthTiesToTheEarlier) {
    using T = NavigationPointType;
    NavigationGraph graph(MakePoints({{"H1", {-2, 0}, {}, T::HealthSpawnPoint},
                                      {"P", {0, 3}, {}},
                                      {"H2", {2, 0}, {}, T::HealthSpawnPoint},
                                      {"S", {0, -3}, {}, T::SpawnPoint}}));
    struct Case {
        Vector2 query;
        int nearest;
        int health;
    };
    const Case cases[] = {
        {{0, 0}, 2, 0},     // all of H1 and H2 at 2: the later is nearest, the earlier the health point
        {{0, 2.9F}, 1, 0},  // a plain point
        {{1.5F, 0}, 2, 2},  // unequal
        {{0, -2.5F}, 3, 0}, // the spawn point is no health point
        {{0, 0.5F}, 2, 0},  // H1 and H2 still tie
    };
    for (const Case& c : cases) {
        EXPECT_EQ(graph.GetPoint(c.query), c.nearest) << c.query.x << ", " << c.query.y;
        EXPECT_EQ(graph.GetNearHealthPoint(c.query), c.health) << c.query.x << ", " << c.query.y;
    }
    NavigationGraph plain(MakePoints({{"P", {0, 0}, {}}}));
    // No health point gives -1 even though the graph has a point; an empty graph gives -1 for both
    // lookups. Callers must test for it before using the result as an index.
    EXPECT_EQ(plain.GetNearHealthPoint({1, 1}), -1);
    NavigationGraph empty({});
    EXPECT_EQ(empty.GetPoint({1, 1}), -1);
    EXPECT_EQ(empty.GetNearHealthPoint({1, 1}), -1);
}

TEST(NavigationPointTest, APointMadeAtAPositionHasNoLinksAndAnIdOfDigitsAndLettersUpToY) {
    // The ids are random, so the seed keeps the counts below the same from run to run.
    engine::Random::Seed(7);
    std::set<char> letters;
    std::set<std::string> ids;
    // One to five digits, then exactly five letters. Z is left out, and regex_match demands that
    // the whole id fits.
    const std::regex form("Point_[0-9]{1,5}[A-Y]{5}");
    for (int i = 0; i < 200; ++i) {
        NavigationPoint point({1.5F, -2.0F});
        EXPECT_TRUE(std::regex_match(point.Id, form)) << point.Id;
        EXPECT_EQ(point.Position, Vector2(1.5F, -2.0F));
        EXPECT_TRUE(point.ConnectedPoints.empty());
        EXPECT_EQ(point.pointType, NavigationPointType::SimplePoint);
        // The last five characters are the letters, so 200 ids give the 1000 draws counted below.
        letters.insert(point.Id.end() - 5, point.Id.end());
        ids.insert(point.Id);
    }
    // 1000 draws over 25 letters reach every one of them.
    EXPECT_EQ(letters.size(), 25U);
    // Ids are drawn, not checked against each other, so a few repeats among the 200 are tolerated.
    EXPECT_GT(ids.size(), 190U);
}

} // namespace
