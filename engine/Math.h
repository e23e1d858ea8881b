/*
 * Small value types for vectors, rotations, colours and rectangles, with the arithmetic the engine
 * needs on them. They are plain floats without hidden state, and their defaults are usable values:
 * zero vectors, no rotation, opaque white, an empty rectangle. Operations return new values except
 * the compound assignments. Equality compares components exactly, with no tolerance, so computed
 * results are better compared by distance.
 */
#pragma once

#include <cmath>

namespace engine {

inline constexpr float Pi = 3.14159265358979323846F;
inline constexpr float Deg2Rad = Pi / 180.0F;
inline constexpr float Rad2Deg = 180.0F / Pi;

struct Vector2 {
    float x = 0.0F;
    float y = 0.0F;

    constexpr Vector2() = default;
    constexpr Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}

    float Magnitude() const { return std::sqrt(x * x + y * y); }
    // Spares the square root when only comparing lengths; compare it with a squared limit, such as
    // 25 for a length of 5.
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    Vector2 Normalized() const {
        float m = Magnitude();
        // A vector of length 1e-5 or less becomes zero instead of being divided by almost nothing,
        // so the result is not always of unit length.
        return m > 1e-5F ? Vector2(x / m, y / m) : Vector2();
    }
    static float Distance(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y).Magnitude(); }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    // Not clamped, like the other Lerps of the engine: t past 1 runs on beyond b.
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // The divisor is not checked: zero gives infinities or NaN.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vector2&) const = default;
};

struct Vector3 {
    float x = 0.0F;
    float y = 0.0F;
    float z = 0.0F;

    constexpr Vector3() = default;
    constexpr Vector3(float xValue, float yValue, float zValue = 0.0F) : x(xValue), y(yValue), z(zValue) {}
    // Lets a Vector2 stand where a Vector3 is expected, with z = 0. There is no implicit way back,
    // so dropping z takes an explicit XY().
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y) {} // NOLINT: implicit like the engine's own vectors

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    Vector3 Normalized() const {
        float m = Magnitude();
        return m > 1e-5F ? Vector3(x / m, y / m, z / m) : Vector3();
    }
    constexpr Vector2 XY() const { return {x, y}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    // Unclamped as well: from 0 to 10 on an axis, t = 1.5 gives 15.
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr bool operator==(const Vector3&) const = default;
};

// Unit quaternion for rotations; Euler angles are in degrees, applied Z, then X, then Y.
struct Quaternion {
    float x = 0.0F;
    float y = 0.0F;
    float z = 0.0F;
    // The real part comes last, so a braced list reads x, y, z, w. The default of 1 makes an empty
    // list the identity, which Identity() relies on.
    float w = 1.0F;

    static constexpr Quaternion Identity() { return {}; }
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(Vector3 euler) { return Euler(euler.x, euler.y, euler.z); }
    // Rotation about Z only, the common case of a top-down game.
    static Quaternion AngleZ(float degrees) { return Euler(0.0F, 0.0F, degrees); }
    // Euler angles in degrees, each in [0, 360).
    Vector3 EulerAngles() const;
    Vector3 Rotate(Vector3 v) const;
    // The right operand acts first: (a * b).Rotate(v) turns v by b, then by a. Swapping the
    // operands generally gives another rotation.
    Quaternion operator*(const Quaternion& o) const;
    // The conjugate, which equals the inverse only at unit length.
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
    // For unit quaternions this is the cosine of half the angle between the rotations, up to sign,
    // as q and -q are the same rotation.
    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Spherical interpolation along the shorter arc, t clamped to [0, 1].
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    // The same arc with t free: past 1 it turns on beyond b at the same rate (replay past the last record).
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Compares components, so q and -q are unequal although they rotate alike.
    bool operator==(const Quaternion&) const = default;
};

struct Color {
    float r = 1.0F;
    float g = 1.0F;
    float b = 1.0F;
    float a = 1.0F;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    // Transparent black, so a Lerp from here to White() passes through half-transparent grey, not
    // white.
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // Maps 0..255 to 0..1, for example 51 to 0.2; values outside that range are not clamped.
    static constexpr Color Rgb(int r8, int g8, int b8, int a8 = 255) {
        return {static_cast<float>(r8) / 255.0F, static_cast<float>(g8) / 255.0F, static_cast<float>(b8) / 255.0F,
                static_cast<float>(a8) / 255.0F};
    }
    static constexpr Color Lerp(Color a, Color b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    constexpr bool operator==(const Color&) const = default;
};

struct Rect {
    float x = 0.0F;
    float y = 0.0F;
    float width = 0.0F;
    float height = 0.0F;

    // The left and top edges belong to the rectangle, the right and bottom ones do not, so a point
    // on the border of two adjoining rectangles is in one of them. A width or height of zero or
    // less contains nothing.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    constexpr bool operator==(const Rect&) const = default;
};

// NaN fails both comparisons and is returned unchanged.
constexpr float Clamp01(float value) { return value < 0.0F ? 0.0F : (value > 1.0F ? 1.0F : value); }

// Angle in degrees wrapped into [0, 360).
inline float WrapAngle(float degrees) {
    // fmod keeps the sign of its input: 370 gives 10, but -30 stays -30 and needs the added turn
    // to become 330.
    float a = std::fmod(degrees, 360.0F);
    if (a < 0.0F) {
        a += 360.0F;
    }
    // A tiny negative angle such as -1e-6 rounds to exactly 360 when the turn is added, which
    // would break the half-open range.
    return a >= 360.0F ? 0.0F : a;
}

} // namespace engine
