/*
 * Checks the clamped and unclamped Slerp of Quaternion, Lerp of Vector2, and Clamp01. The
 * rotations are turns about z built from degrees, so a result can be compared as a single angle.
 * AngleBetween makes that comparison around the circle, where 359.99 and 0 count as close.
 */
#include "engine/Math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Quaternion;
using engine::Vector2;

struct SlerpCase {
    float from;
    float to;
    float t;
    float expectedZ; // degrees in [0, 360)
};

// Gives the smaller angle between two directions, from 0 to 180 degrees. 350 and 10 differ by 340,
// which is over 180 and so becomes 20.
float AngleBetween(float a, float b) {
    float d = std::fmod(std::abs(a - b), 360.0F);
    return d > 180.0F ? 360.0F - d : d;
}

TEST(MathTest, SlerpTurnsAlongTheShorterArcAndClampsItsParameter) {
    // From 10 to 350 the short way is -20 degrees, so a quarter of it ends at 5.
    const SlerpCase cases[] = {
        {0, 90, 0.0F, 0},    {0, 90, 0.5F, 45},   {0, 90, 1.0F, 90}, {0, 90, 1.9F, 90}, {0, 90, -1.0F, 0}, // clamped
        {350, 10, 0.5F, 0},                       // across 0, not the long way through 180
        {10, 350, 0.25F, 5}, {0, 270, 0.5F, 315}, // 270 is -90: the short way
    };
    for (const SlerpCase& c : cases) {
        Quaternion q = Quaternion::Slerp(Quaternion::AngleZ(c.from), Quaternion::AngleZ(c.to), c.t);
        EXPECT_LT(AngleBetween(q.EulerAngles().z, c.expectedZ), 0.01F) << c.from << " -> " << c.to << " at " << c.t;
    }
}

TEST(MathTest, UnclampedSlerpRunsOnPastTheEnd) {
    // Past the end the turn keeps its direction and speed: 90 * 1.9 is 171, and 350 + 20 * 1.9 is
    // 388, which is 28. From 0 to 270 the short way is -90, so 1.9 of it is -171, which is 189.
    const SlerpCase cases[] = {
        {0, 90, 1.9F, 171}, {0, 90, 0.5F, 45}, {0, 90, -0.5F, 315}, {350, 10, 1.9F, 28}, {0, 270, 1.9F, 189},
    };
    for (const SlerpCase& c : cases) {
        Quaternion q = Quaternion::SlerpUnclamped(Quaternion::AngleZ(c.from), Quaternion::AngleZ(c.to), c.t);
        EXPECT_LT(AngleBetween(q.EulerAngles().z, c.expectedZ), 0.01F) << c.from << " -> " << c.to << " at " << c.t;
        // The dot product with itself is the squared length, so running past the end must not
        // stretch the quaternion.
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0F, 1e-5F);
    }
}

TEST(MathTest, SlerpOfANegatedQuaternionIsTheSameRotation) {
    Quaternion a = Quaternion::AngleZ(30);
    Quaternion b = Quaternion::AngleZ(60);
    // q and -q describe the same rotation, but the dot product with a turns negative. Without
    // allowing for the sign, the blend would take the long way and miss 45.
    Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    EXPECT_LT(AngleBetween(Quaternion::Slerp(a, negB, 0.5F).EulerAngles().z, 45.0F), 0.01F);
    // Equal ends take the near-parallel path and stay unit length.
    Quaternion same = Quaternion::SlerpUnclamped(a, a, 1.9F);
    EXPECT_LT(AngleBetween(same.EulerAngles().z, 30.0F), 0.01F);
    EXPECT_NEAR(Quaternion::Dot(same, same), 1.0F, 1e-5F);
}

TEST(MathTest, Vector2LerpIsLinearAndNotClamped) {
    Vector2 a{1, 2};
    Vector2 b{3, -2};
    EXPECT_EQ(Vector2::Lerp(a, b, 0.0F), a);
    EXPECT_EQ(Vector2::Lerp(a, b, 1.0F), b);
    EXPECT_EQ(Vector2::Lerp(a, b, 0.5F), Vector2(2, 0));
    // 1 + 2 * 1.5 is 4 and 2 - 4 * 1.5 is -4.
    EXPECT_EQ(Vector2::Lerp(a, b, 1.5F), Vector2(4, -4));
    // A caller that wants to stop at the end clamps the parameter itself: 1.5 becomes 1, which
    // gives b.
    EXPECT_EQ(Vector2::Lerp(a, b, engine::Clamp01(1.5F)), b);
}

TEST(MathTest, Clamp01) {
    EXPECT_EQ(engine::Clamp01(-0.5F), 0.0F);
    EXPECT_EQ(engine::Clamp01(0.0F), 0.0F);
    EXPECT_EQ(engine::Clamp01(0.25F), 0.25F);
    EXPECT_EQ(engine::Clamp01(1.0F), 1.0F);
    EXPECT_EQ(engine::Clamp01(7.0F), 1.0F);
}

} // namespace
