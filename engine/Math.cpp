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
    sinX = std::clamp(sinX, -1.0F, 1.0F);
    float ax = std::asin(sinX);
    float ay = 0.0F;
    float az = 0.0F;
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

} // namespace engine
