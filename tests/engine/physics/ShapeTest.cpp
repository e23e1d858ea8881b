/*
 * Checks the geometry behind colliders: splitting an outline into convex pieces, placing shapes by
 * offset and rotation, rebuilding them when settings change, and listing them for debug drawing.
 * The decomposition cases work on bare outlines without a scene and judge the pieces with the
 * helpers Area() and Convex(). The other tests build colliders in the world and probe them with
 * small overlap circles, without stepping, so changes have to take effect at once.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/ConvexDecomposition.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PhysicsDebugDraw.h"
#include "engine/physics/PolygonCollider2D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::DebugShape;
using engine::Vector2;
using Outline = std::vector<Vector2>;

// Shoelace sum, positive for counter-clockwise outlines and negative for clockwise ones. The
// modulo joins the last point to the first. For the square (0,0) (2,0) (2,2) (0,2) the terms are 0
// + 4 + 4 + 0, and half of that is 4.
float Area(const Outline& p) {
    float area = 0.0F;
    for (std::size_t i = 0; i < p.size(); ++i) {
        area += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
    }
    return area * 0.5F;
}

// Looks at each run of three neighbouring points and fails on a clockwise turn, so it expects
// counter-clockwise order; a clockwise square is rejected. The small tolerance lets points on a
// straight line pass despite rounding.
bool Convex(const Outline& p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
        Vector2 a = p[i];
        Vector2 b = p[(i + 1) % p.size()];
        Vector2 c = p[(i + 2) % p.size()];
        if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) < -1e-6F) {
            return false;
        }
    }
    return true;
}

// Starts on the +x axis and goes counter-clockwise, so Area() of the result is positive.
Outline RegularPolygon(int n, float radius) {
    Outline p;
    for (int i = 0; i < n; ++i) {
        float a = 2.0F * engine::Pi * static_cast<float>(i) / static_cast<float>(n);
        p.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return p;
}

struct OutlineCase {
    const char* name;
    Outline outline;
    float area;
    std::size_t pieces; // 0: any number above one
};

class DecomposeTest : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(DecomposeTest, PiecesAreConvexSmallAndCoverTheOutline) {
    const OutlineCase& c = GetParam();
    // 8 is the most corners a piece may have, which is also Box2D's default limit for a polygon.
    auto pieces = engine::DecomposeConvex(c.outline, 8);
    if (c.pieces > 0) {
        EXPECT_EQ(pieces.size(), c.pieces);
    } else {
        EXPECT_GT(pieces.size(), 1U);
    }
    float total = 0.0F;
    for (const Outline& piece : pieces) {
        EXPECT_LE(piece.size(), 8U);
        EXPECT_GE(piece.size(), 3U);
        EXPECT_TRUE(Convex(piece));
        EXPECT_GT(Area(piece), 0.0F); // counter-clockwise
        total += Area(piece);
    }
    // A gap between the pieces would make the sum too small, an overlap too large.
    EXPECT_NEAR(total, c.area, 1e-3F);
}

// Areas by hand: the L is 3 * 1 + 1 * 2 = 5, the star four quarters of 3, the twelve-sided one 12
// / 2 * 2 * 2 * sin(30 degrees) = 12. That last outline is already convex and is split only
// because 12 corners exceed 8. Clockwise input and surplus points must still end as the plain
// square.
INSTANTIATE_TEST_SUITE_P(
    Physics, DecomposeTest,
    ::testing::Values(
        OutlineCase{"Square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 4, 1},
        OutlineCase{"ClockwiseSquare", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, 4, 1},
        OutlineCase{"RepeatedAndCollinearPoints", {{0, 0}, {1, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, 4, 1},
        OutlineCase{"LShape", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}, 5, 2},
        OutlineCase{"Star", {{0, 3}, {1, 1}, {3, 0}, {1, -1}, {0, -3}, {-1, -1}, {-3, 0}, {-1, 1}}, 12, 0},
        OutlineCase{"TwelveSidedConvex", RegularPolygon(12, 2), 12, 2}),
    [](const auto& param) { return std::string(param.param.name); });

// Points on one line and fewer than three points enclose nothing; the result is empty.
TEST(DecomposeEdgeTest, NoAreaGivesNoPieces) {
    EXPECT_TRUE(engine::DecomposeConvex(Outline{{0, 0}, {1, 1}, {2, 2}}, 8).empty());
    EXPECT_TRUE(engine::DecomposeConvex(Outline{{0, 0}, {1, 1}}, 8).empty());
}

class ShapeTest : public PhysicsFixture {};

TEST_F(ShapeTest, ConcavePolygonCollidesOnlyWhereItIs) {
    auto* wall = Object("wall", {10, 10})->AddComponent<engine::PolygonCollider2D>();
    // Object place and offset add up, so the L's corner is at (9, 9). Its foot covers x 9 to 12
    // and y 9 to 10, its stem x 9 to 10 and y 9 to 12; (11, 11) is 1 away from either.
    wall->SetOffset({-1, -1});
    wall->SetPoints({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}); // an L
    EXPECT_EQ(wall->Fixtures().size(), 2U);
    EXPECT_NE(World().OverlapCircle({11.5F, -0.5F + 10}, 0.1F), nullptr); // foot of the L
    EXPECT_NE(World().OverlapCircle({9.5F, 11.5F}, 0.1F), nullptr);       // its stem
    EXPECT_EQ(World().OverlapCircle({11, 11}, 0.1F), nullptr);            // the notch
}

TEST_F(ShapeTest, RotatedObjectTurnsItsBox) {
    engine::SceneObject* o = Object("bar", {0, 0});
    o->GetTransform().SetRotation(engine::Quaternion::AngleZ(90));
    // Turned by 90 degrees the bar reaches 2 up and down but only 0.25 sideways. Unturned, both
    // results below would swap.
    o->AddComponent<engine::BoxCollider2D>()->SetSize({4, 0.5F});
    EXPECT_NE(World().OverlapCircle({0, 1.8F}, 0.1F), nullptr);
    EXPECT_EQ(World().OverlapCircle({1.8F, 0}, 0.1F), nullptr);
}

TEST_F(ShapeTest, ChangedSettingsRebuildTheFixtures) {
    engine::CircleCollider2D* c = Circle(Object("c", {0, 0}), 0.5F);
    EXPECT_EQ(World().OverlapCircle({1.5F, 0}, 0.1F), nullptr);
    c->SetRadius(2.0F);
    EXPECT_EQ(World().OverlapCircle({1.5F, 0}, 0.1F), c);
    c->SetOffset({-3, 0});
    // With radius 2 around x = -3 the circle now ends at x = -1, short of the probe.
    EXPECT_EQ(World().OverlapCircle({1.5F, 0}, 0.1F), nullptr);
    EXPECT_EQ(World().OverlapCircle({-3, 0}, 0.1F), c);
}

TEST_F(ShapeTest, DebugDrawListsEveryFixtureWithItsColour) {
    Circle(Object("zone", {1, 2}), 0.5F, true);
    engine::SceneObject* bug = Object("bug", {-3, 0});
    Body(bug);
    Circle(bug, 1.0F);
    Object("crate", {5, 5})->AddComponent<engine::BoxCollider2D>()->SetSize({2, 2});
    Object("edge", {0, 0})->AddComponent<engine::EdgeCollider2D>()->SetPoints({{0, -5}, {4, -5}});
    engine::SceneObject* off = Object("off", {9, 9});
    // Being switched off has to win over the body type: the shape is still listed, but in the
    // disabled colour.
    Body(off, engine::RigidbodyType2D::Kinematic)->SetSimulated(false);
    Circle(off, 1.0F);

    std::vector<DebugShape> shapes(3); // replaced, not appended to
    engine::PhysicsDebugDraw::Collect(World(), shapes);
    // The shapes come in creation order, which the indexes below rely on; the assertion stops the
    // test before it reads past the end.
    ASSERT_EQ(shapes.size(), 5U);
    EXPECT_EQ(shapes[0].kind, DebugShape::Kind::Circle);
    EXPECT_EQ(shapes[0].center, Vector2(1, 2));
    EXPECT_EQ(shapes[0].radius, 0.5F);
    EXPECT_EQ(shapes[0].color, engine::PhysicsDebugDraw::TriggerColor);
    EXPECT_EQ(shapes[1].color, engine::PhysicsDebugDraw::DynamicColor);
    EXPECT_EQ(shapes[2].kind, DebugShape::Kind::Polygon);
    EXPECT_EQ(shapes[2].points.size(), 4U);
    EXPECT_EQ(shapes[2].color, engine::PhysicsDebugDraw::StaticColor);
    // Points are in world space: centre (5, 5) minus half the size gives (4, 4).
    EXPECT_EQ(shapes[2].points[0], Vector2(4, 4));
    EXPECT_EQ(shapes[3].kind, DebugShape::Kind::Line);
    // Without the closing argument, two points make a single segment.
    EXPECT_EQ(shapes[3].points, (std::vector<Vector2>{{0, -5}, {4, -5}}));
    EXPECT_EQ(shapes[4].color, engine::PhysicsDebugDraw::DisabledColor);
}

} // namespace
