/*
 * Checks the route search on small hand-made graphs and then against a plain list-based search on
 * random ones. The hand-made cases fix how ends snap to points, which of two equal routes wins and
 * what a failed search leaves behind. Ties matter throughout: both searches must settle them by
 * the order in which points were entered, or the random comparison would differ on routes of equal
 * length.
 */
#include "bots/navigation/NavigationSearch.h"
#include "tests/bots/navigation/GraphFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

namespace {

using engine::Vector2;
using Path = std::vector<Vector2>;

// Uses a new search object for each call, so no test here depends on an earlier run. The flag is
// written only when the caller asks for it.
Path Search(const NavigationGraph& graph, Vector2 from, Vector2 to, bool* found = nullptr) {
    NavigationSearch search;
    // The stray point must vanish in both outcomes: a found route replaces it and a failed search
    // has to leave the list empty.
    Path path{{99, 99}};
    bool ok = search.Run(graph, from, to, path);
    if (found != nullptr) {
        *found = ok;
    }
    if (!ok) {
        EXPECT_TRUE(path.empty());
    }
    return path;
}

TEST(NavigationSearchTest, FindsTheShortestRouteBetweenTheSnappedEnds) {
    // S - A - E is shorter than S - B - E, but B is listed and reached first.
    NavigationGraph graph(MakePoints({{"S", {0, 0}, {"B", "A"}},
                                      {"A", {2, 0.5F}, {"E"}},
                                      {"B", {1, 3}, {"E"}},
                                      {"E", {4, 0}, {}},
                                      {"F", {0, 10}, {}}}));
    // The ends snap to S and E. The route over A costs about 2.06 + 2.06 = 4.12 and the one over B
    // about 3.16 + 4.24 = 7.40, so being listed first does not help B.
    EXPECT_EQ(Search(graph, {-0.5F, 0.2F}, {4.3F, -0.1F}), (Path{{0, 0}, {2, 0.5F}, {4, 0}}));
}

TEST(NavigationSearchTest, EndsThatSnapToOnePointGiveThatPoint) {
    NavigationGraph graph(MakePoints({{"S", {0, 0}, {"E"}}, {"E", {4, 0}, {"S"}}}));
    // Both ends are about 1.41 from E and farther from S, so the start is already the goal and no
    // edge is walked.
    EXPECT_EQ(Search(graph, {3, 1}, {5, -1}), (Path{{4, 0}}));
    // Even a point that lists nothing.
    NavigationGraph lone(MakePoints({{"S", {0, 0}, {}}}));
    EXPECT_EQ(Search(lone, {3, 1}, {5, -1}), (Path{{0, 0}}));
}

TEST(NavigationSearchTest, AnEndHalfWayBetweenTwoPointsSnapsToTheLaterOne) {
    NavigationGraph graph(MakePoints({{"S", {0, 0}, {"L", "R"}}, {"L", {4, 1}, {}}, {"R", {4, -1}, {}}}));
    // L and R are both exactly 1 away from the requested end, and R comes later in the list.
    EXPECT_EQ(Search(graph, {0, 0}, {4, 0}), (Path{{0, 0}, {4, -1}}));
}

TEST(NavigationSearchTest, EqualCostsKeepTheFirstRouteFound) {
    // Two mirror routes of equal f: the neighbour entered first is expanded first and sets E's
    // cost; the other one reaches E at the same cost, which does not replace it.
    struct Case {
        std::vector<std::string> order;
        Vector2 via;
    };
    // U and D both lie about 2.24 from S and from E, which gives each route a cost of about 4.47.
    // Only the order of the links in S differs between the cases, so only that can change the
    // answer.
    const Case cases[] = {{{"U", "D"}, {2, 1}}, {{"D", "U"}, {2, -1}}};
    for (const Case& c : cases) {
        NavigationGraph graph(
            MakePoints({{"S", {0, 0}, c.order}, {"U", {2, 1}, {"E"}}, {"D", {2, -1}, {"E"}}, {"E", {4, 0}, {}}}));
        EXPECT_EQ(Search(graph, {0, 0}, {4, 0}), (Path{{0, 0}, c.via, {4, 0}})) << c.order[0];
    }
}

TEST(NavigationSearchTest, AOneWayEdgeIsWalkedOnlyForwardAndUnlinkedPointsHaveNoPath) {
    NavigationGraph graph(
        MakePoints({{"A", {0, 0}, {"B"}}, {"B", {5, 0}, {}}, {"C", {0, 5}, {"D"}}, {"D", {5, 5}, {"C"}}}));
    EXPECT_EQ(Search(graph, {0, 0}, {5, 0}), (Path{{0, 0}, {5, 0}}));
    // Starts as true so that the first check proves the search has written false.
    bool found = true;
    // B lists no neighbours, so the link from A gives no way back.
    Search(graph, {5, 0}, {0, 0}, &found);
    EXPECT_FALSE(found);
    // The end snaps to D, which is linked with C alone, so nothing reachable from A leads there.
    Search(graph, {0, 0}, {5, 5}, &found);
    EXPECT_FALSE(found);
    // With no points there is nothing to snap to, and the search has to report failure.
    Search(NavigationGraph({}), {0, 0}, {5, 5}, &found);
    EXPECT_FALSE(found);
}

// The search as a list of open points scanned for the first smallest f, written out plainly.
bool ListSearch(const NavigationGraph& graph, Vector2 from, Vector2 to, Path& path) {
    // The snapped indexes are used without a check, so the graph must hold at least one point. The
    // random graphs below have eight or more.
    int s = graph.GetPoint(from);
    int e = graph.GetPoint(to);
    Vector2 goal = graph.Position(e);
    std::vector<int> open{s};
    std::set<int> closed;
    std::map<int, int> cameFrom;
    std::map<int, float> g{{s, 0.0F}};
    // f is the cost so far plus the straight distance to the goal, and the start has no cost yet.
    // A route is never shorter than the straight line, so a point can be closed for good when it
    // is taken.
    std::map<int, float> f{{s, Vector2::Distance(graph.Position(s), goal)}};
    while (!open.empty()) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < open.size(); ++i) {
            // The strict comparison keeps the earliest entry among equal f values. With <= the
            // latest would win and ties would be settled the other way round.
            if (f[open[i]] < f[open[best]]) {
                best = i;
            }
        }
        int current = open[best];
        if (current == e) {
            path.clear();
            // Walks back from the goal and stops at the start, which never gets a predecessor
            // because it is closed before any neighbour is entered. If both ends are one point the
            // loop does not run and the path is that single point.
            for (int at = e; at != s; at = cameFrom[at]) {
                path.insert(path.begin(), graph.Position(at));
            }
            path.insert(path.begin(), graph.Position(s));
            return true;
        }
        // Erasing keeps the remaining points in order of entry. Swapping with the last one would
        // be faster but would change which tie wins.
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(best));
        closed.insert(current);
        for (const NavigationGraph::Neighbour& n : graph.Neighbours(current)) {
            if (closed.count(n.point) != 0) {
                continue;
            }
            float t = g[current] + n.distance;
            // A point seen for the first time has no cost to compare with, so it is entered and
            // goes straight on to have its values set. One that is already open keeps its place
            // even when its cost drops.
            if (std::find(open.begin(), open.end(), n.point) == open.end()) {
                open.push_back(n.point);
            } else if (t >= g[n.point]) {
                // An equal cost is turned down as well, so the route that reached the point first
                // stays.
                continue;
            }
            cameFrom[n.point] = current;
            g[n.point] = t;
            f[n.point] = t + Vector2::Distance(graph.Position(n.point), goal);
        }
    }
    return false;
}

TEST(NavigationSearchTest, TheHeapExpandsAsTheListScanDoesOnGraphsFullOfTies) {
    // Points on a coarse lattice make many equal costs; random one-way and two-way links.
    std::mt19937 rng(12345);
    // One object serves all the runs, so anything left over from an earlier search or a larger
    // graph would show up as a mismatch.
    NavigationSearch search;
    Path path;
    Path expected;
    for (int round = 0; round < 40; ++round) {
        std::vector<NavigationPoint> points;
        std::uniform_int_distribution<int> coordinate(0, 5);
        // Sizes run from 8 to 27 and each occurs twice in the 40 rounds. On a lattice of 36 places
        // some points may share a position.
        int count = 8 + round % 20;
        for (int i = 0; i < count; ++i) {
            NavigationPoint p;
            p.Id = PointId(i);
            p.Position = {static_cast<float>(coordinate(rng)), static_cast<float>(coordinate(rng))};
            points.push_back(p);
        }
        std::uniform_int_distribution<int> pick(0, count - 1);
        // Picks may repeat a link or join a point to itself, so the graph also has to cope with
        // such input. A link is two-way only if both directions happen to be drawn.
        for (int i = 0; i < count * 2; ++i) {
            points[static_cast<std::size_t>(pick(rng))].ConnectedPoints.push_back(PointId(pick(rng)));
        }
        NavigationGraph graph(points);
        for (int a = 0; a < count; ++a) {
            for (int b = 0; b < count; ++b) {
                Vector2 from = graph.Position(a);
                Vector2 to = graph.Position(b);
                bool want = ListSearch(graph, from, to, expected);
                ASSERT_EQ(search.Run(graph, from, to, path), want) << "round " << round << " " << a << " -> " << b;
                // The list search leaves its output alone when it fails, so the expected path is
                // only meaningful after a success.
                if (want) {
                    ASSERT_EQ(path, expected) << "round " << round << " " << a << " -> " << b;
                }
            }
        }
    }
}

} // namespace
