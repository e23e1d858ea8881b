/*
 * Implements the quaternion operations declared in the header: conversion from and to Euler
 * angles, rotating a vector, composition and interpolation. The formulas expect unit quaternions.
 * Euler and EulerAngles share one axis order and must change together.
 */
#include "engine/Math.h"

#include <algorithm>

namespace engine {

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    float hx = xDeg * Deg2Rad * 0.5F;
    float hy = yDeg * Deg2Rad * 0.5F;
    float hz = zDeg * Deg2Rad * 0.5F;
    float cx = std::cos(hx), sx = std::sin(hx);
    float cy = std::cos(hy), sy = std::sin(hy);
    float cz = std::cos(hz), sz = std::sin(hz);
    // q = qy * qx * qz
    Quaternion q;
    q.w = cy * cx * cz + sy * sx * sz;
    q.x = cy * sx * cz + sy * cx * sz;
    q.y = sy * cx * cz - cy * sx * sz;
    q.z = cy * cx * sz - sy * sx * cz;
    return q;
}

Vector3 Quaternion::EulerAngles() const {
    // Inverse of Euler() for the Y * X * Z order.
    float sinX = 2.0F * (w * x - y * z);
    // Rounding can push the sine slightly past 1, where asin returns NaN.
    sinX = std::clamp(sinX, -1.0F, 1.0F);
    float ax = std::asin(sinX);
    float ay = 0.0F;
    float az = 0.0F;
    // Near 90 degrees of X (from about 89.2) the Y and Z axes line up and only their combination
    // is defined. The other branch leaves Z at 0 and puts the whole turn in Y: (90, 50, 20) comes
    // back as (90, 30, 0).
    if (std::fabs(sinX) < 0.9999F) {
        ay = std::atan2(2.0F * (x * z + w * y), 1.0F - 2.0F * (x * x + y * y));
        az = std::atan2(2.0F * (x * y + w * z), 1.0F - 2.0F * (x * x + z * z));
    } else {
        ay = std::atan2(-2.0F * (x * z - w * y), 1.0F - 2.0F * (y * y + z * z));
    }
    return {WrapAngle(ax * Rad2Deg), WrapAngle(ay * Rad2Deg), WrapAngle(az * Rad2Deg)};
}

Vector3 Quaternion::Rotate(Vector3 v) const {
    // v' = q * v * q^-1, expanded.
    float tx = 2.0F * (y * v.z - z * v.y);
    float ty = 2.0F * (z * v.x - x * v.z);
    float tz = 2.0F * (x * v.y - y * v.x);
    return {v.x + w * tx + (y * tz - z * ty), v.y + w * ty + (z * tx - x * tz), v.z + w * tz + (x * ty - y * tx)};
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    // q and -q are the same rotation: flip b onto a's hemisphere to take the shorter arc.
    float cosTheta = Dot(a, b);
    Quaternion to = b;
    if (cosTheta < 0.0F) {
        cosTheta = -cosTheta;
        to = {-b.x, -b.y, -b.z, -b.w};
    }
    float wa = 1.0F - t;
    float wb = t;
    // Below this limit sinTheta stays above 0.03, so the division is well behaved. From identity
    // to 90 degrees about Z, theta is 45 degrees, half the turn; t = 0.5 gives both weights 0.541
    // and a result of 45 degrees.
    if (cosTheta < 0.9995F) {
        float theta = std::acos(std::min(cosTheta, 1.0F));
        float sinTheta = std::sin(theta);
        wa = std::sin((1.0F - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    // Nearly equal rotations fall back to a straight blend; normalising keeps both paths unit length.
    Quaternion q{a.x * wa + to.x * wb, a.y * wa + to.y * wb, a.z * wa + to.z * wb, a.w * wa + to.w * wb};
    float length = std::sqrt(Dot(q, q));
    // Reached with all-zero input, for example, which has no direction to normalise.
    if (length < 1e-6F) {
        return Identity();
    }
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

} // namespace engine
