/*
 * Puts overlap and ray queries to a physics world built afresh for each test and checks which
 * colliders come back, in what order and how far away. The overlap tests place circles whose
 * distances can be worked out by hand, so each expected hit or miss follows from centre distance
 * against summed radii. The ray tests share one scene of a trigger and a wall, and a table of rays
 * supplies the cases. Layer masks hold one bit per layer, so layer 8 is 1U << 8.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/physics/BoxCollider2D.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using engine::Collider2D;
using engine::SceneObject;
using engine::Vector2;

class QueryTest : public PhysicsFixture {};

TEST_F(QueryTest, OverlapIntoFiveReturnsTheFirstFiveByCreation) {
    // Seven colliders around the point, created in an order unrelated to their places.
    std::vector<Collider2D*> created;
    // All seven reach into the query circle of radius 2: the farthest centre, c0, is 1.5 away and
    // its edge only 1.0. With five slots for seven matches, the buffer has to cut the list.
    const std::array<Vector2, 7> places{{{1.5F, 0}, {-0.5F, 0}, {0, 1}, {0, -1.2F}, {0.3F, 0.3F}, {-1, -1}, {1, 1}}};
    const std::array<const char*, 7> names{"c0", "c1", "c2", "c3", "c4", "c5", "c6"};
    for (std::size_t i = 0; i < places.size(); ++i) {
        // Only c4 is a trigger. It is also the nearest to the origin, about 0.42 away, so getting
        // c0 from the single query below shows that creation order decides, not distance.
        created.push_back(Circle(Object(names[i], places[i]), 0.5F, i == 4));
    }
    Circle(Object("far", {10, 0}), 0.5F);
    Step();

    std::array<Collider2D*, 5> buffer{};
    ASSERT_EQ(World().OverlapCircleNonAlloc({0, 0}, 2.0F, buffer), 5);
    EXPECT_EQ(std::vector<Collider2D*>(buffer.begin(), buffer.end()),
              std::vector<Collider2D*>(created.begin(), created.begin() + 5)); // the trigger too
    EXPECT_EQ(World().OverlapCircle({0, 0}, 2.0F), created[0]);

    // Fewer than the buffer: the count says how many were written.
    buffer.fill(nullptr);
    // Centres within 0.6 + 0.5 = 1.1 of (0, 1) count. c4 is about 0.76 away and c6 exactly 1,
    // while c1 at about 1.118 just misses.
    ASSERT_EQ(World().OverlapCircleNonAlloc({0, 1}, 0.6F, buffer), 3); // c2, c4, c6
    EXPECT_EQ(buffer[0], created[2]);
    EXPECT_EQ(buffer[1], created[4]);
    EXPECT_EQ(buffer[2], created[6]);
    // Slots past the count are left as the caller filled them, so a caller must go by the count
    // and not look for a null end.
    EXPECT_EQ(buffer[3], nullptr);

    EXPECT_EQ(World().OverlapCircleNonAlloc({5, 5}, 1.0F, buffer), 0);
    EXPECT_EQ(World().OverlapCircle({5, 5}, 1.0F), nullptr);
}

TEST_F(QueryTest, OverlapSeesOnlyTheMaskAndCollidersTakingPart) {
    Collider2D* player = Circle(Object("player", {0.5F, 0}, 8), 0.5F);
    Collider2D* wall = Circle(Object("wall", {-0.5F, 0}, 9), 0.5F);
    Collider2D* hidden = Circle(Object("hidden", {0, 0.5F}, 8), 0.5F);
    hidden->SetEnabled(false);
    std::array<Collider2D*, 5> buffer{};
    // Layer 8 holds both player and hidden, so it is the disabled state alone that keeps the
    // second one out.
    ASSERT_EQ(World().OverlapCircleNonAlloc({0, 0}, 1.0F, buffer, 1U << 8), 1);
    EXPECT_EQ(buffer[0], player);
    EXPECT_EQ(World().OverlapCircle({0, 0}, 1.0F, 1U << 9), wall);
    EXPECT_EQ(World().OverlapCircle({0, 0}, 1.0F, 1U << 10), nullptr);
    hidden->GetSceneObject().SetLayer(10); // queries read the layer as it is now
    hidden->SetEnabled(true);
    EXPECT_EQ(World().OverlapCircle({0, 0}, 1.0F, 1U << 10), hidden);
}

TEST_F(QueryTest, OverlapFollowsTheShapeNotItsBox) {
    // The circle's corner region is inside its bounding box but outside the circle.
    Circle(Object("round", {0, 0}), 1.0F);
    // This centre is about 1.27 from the origin, beyond the summed radii of 1.1; the next one, at
    // about 0.85, is within them.
    EXPECT_EQ(World().OverlapCircle({0.9F, 0.9F}, 0.1F), nullptr);
    EXPECT_NE(World().OverlapCircle({0.6F, 0.6F}, 0.1F), nullptr);
}

struct RayCase {
    const char* name;
    Vector2 origin;
    Vector2 direction;
    float length;
    std::uint32_t mask;
    const char* hit; // object name, or nullptr
    // Measured from the origin to the surface that is met. Not read when hit is null, since the
    // test returns before it.
    float distance;
};

class RaycastTest : public PhysicsFixture, public ::testing::WithParamInterface<RayCase> {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        // Along +x: a smoke trigger at 3 (radius 1, layer 5), a wall box from 6 to 7 (layer 9).
        Circle(Object("smoke", {3, 0}, 5), 1.0F, true);
        Object("wall", {6.5F, 0}, 9)->AddComponent<engine::BoxCollider2D>()->SetSize({1, 4});
    }
};

TEST_P(RaycastTest, HitsTheNearestColliderInReachAndMask) {
    const RayCase& c = GetParam();
    engine::RaycastHit2D hit = World().Raycast(c.origin, c.direction, c.length, c.mask);
    if (c.hit == nullptr) {
        EXPECT_FALSE(hit);
        return;
    }
    // Must stop the test on a miss, because the next line goes through hit.collider.
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->GetSceneObject().Name(), c.hit);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4F);
    // The direction is normalized because a case may give any length: with {2, 0} and distance 6
    // the point is (6, 0), not (12, 0).
    Vector2 expected = c.origin + c.direction.Normalized() * c.distance;
    EXPECT_NEAR(hit.point.x, expected.x, 1e-4F);
    EXPECT_NEAR(hit.point.y, expected.y, 1e-4F);
}

constexpr std::uint32_t Smoke = 1U << 5;
constexpr std::uint32_t Wall = 1U << 9;

// A collider that holds the ray's origin is passed over: from (3, 0) the wall's face at 6 is 3
// away, and from (6.5, 0) going left the smoke's edge at 4 is 2.5 away. Rays with no length, no
// direction or an infinite length hit nothing. The names become test names, so they must be unique
// and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Physics, RaycastTest,
    ::testing::Values(RayCase{"SmokeBlocksSight", {0, 0}, {1, 0}, 10, Smoke | Wall, "smoke", 2},
                      RayCase{"MaskSkipsTheSmoke", {0, 0}, {1, 0}, 10, Wall, "wall", 6},
                      RayCase{"TooShort", {0, 0}, {1, 0}, 5.9F, Wall, nullptr, 0},
                      RayCase{"JustLongEnough", {0, 0}, {2, 0}, 6.01F, Wall, "wall", 6},
                      RayCase{"NothingInMask", {0, 0}, {1, 0}, 10, 1U << 3, nullptr, 0},
                      RayCase{"StartsInsideTheSmoke", {3, 0}, {1, 0}, 10, Smoke | Wall, "wall", 3},
                      RayCase{"StartsInsideTheWall", {6.5F, 0}, {-1, 0}, 10, Smoke | Wall, "smoke", 2.5F},
                      RayCase{"ZeroLength", {0, 0}, {1, 0}, 0, Smoke | Wall, nullptr, 0},
                      RayCase{"NoDirection", {0, 0}, {0, 0}, 10, Smoke | Wall, nullptr, 0},
                      // Its end rounds to its start: Box2D would assert.
                      RayCase{"TinyFarFromTheOrigin", {1000, 0}, {1, 0}, 1e-7F, Smoke | Wall, nullptr, 0},
                      RayCase{"InfiniteLength", {0, 0}, {1, 0}, INFINITY, Smoke | Wall, nullptr, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(QueryTest, RaycastGivesTheSurfaceNormal) {
    // Centred at y = 5 with height 2, the box has its lower face at y = 4. That gives the distance
    // of 4 and a normal that points back at the ray.
    Object("wall", {0, 5})->AddComponent<engine::BoxCollider2D>()->SetSize({4, 2});
    engine::RaycastHit2D hit = World().Raycast({0, 0}, {0, 1}, 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.normal.x, 0.0F, 1e-5F);
    EXPECT_NEAR(hit.normal.y, -1.0F, 1e-5F);
    EXPECT_NEAR(hit.distance, 4.0F, 1e-4F);
}

} // namespace
