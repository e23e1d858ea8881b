/*
 * Moves a background picture sideways with the device's tilt. Awake scales the distances to the
 * canvas and stores the current attitude as neutral; each Update then rotates the acceleration by
 * that calibration, turns its direction into a target offset and eases the picture towards it.
 */
#include "frontend/ui/LiveBackground.h"

#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"

#include <algorithm>
#include <cmath>

namespace {

// Rejects readings that cannot be normalised: a direction needs finite components and a length
// clearly above zero.
bool Usable(engine::Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && v.Magnitude() > 1e-6F;
}

engine::Vector3 Cross(engine::Vector3 a, engine::Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The shortest rotation taking the unit vector `from` onto the direction of `to`.
engine::Quaternion FromTo(engine::Vector3 from, engine::Vector3 to) {
    // The quaternion is (from x u, 1 + dot) normalised, which gives the half angle without
    // trigonometry. From (0, 0, -1) to (1, 0, 0) the dot is 0 and the cross (0, -1, 0), giving
    // about (0, -0.707, 0, 0.707), a quarter turn.
    engine::Vector3 u = to.Normalized();
    float dot = from.x * u.x + from.y * u.y + from.z * u.z;
    // Here the cross product and 1 + dot both approach zero, so the general formula would divide
    // by nearly zero.
    if (dot < -0.999999F) {
        // Opposite: half a turn about any axis across `from`.
        engine::Vector3 axis = Cross({1.0F, 0.0F, 0.0F}, from);
        // The x axis is no help when `from` lies along it, so the y axis is used.
        if (axis.Magnitude() < 1e-6F) {
            axis = Cross({0.0F, 1.0F, 0.0F}, from);
        }
        axis = axis.Normalized();
        return {axis.x, axis.y, axis.z, 0.0F};
    }
    engine::Vector3 c = Cross(from, u);
    engine::Quaternion q{c.x, c.y, c.z, 1.0F + dot};
    float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

} // namespace

void LiveBackground::Awake() {
    Form::Awake();
    // Canvas units scale with the canvas root.
    const engine::SceneObject* root = &GetSceneObject();
    while (root->Parent() != nullptr) {
        root = root->Parent();
    }
    float scale = root->GetTransform().LocalScale().y;
    if (std::isfinite(scale) && scale > 0.0F) {
        // Both distances are scaled in place, once: a root scale of 0.5 turns 200 and 50 into 100
        // and 25.
        offset *= scale;
        clampDistance *= scale;
    }
    Calibrate();
    if (background != nullptr) {
        engine::Vector3 at = background->Position();
        startPosition = {at.x, at.y};
    }
}

void LiveBackground::Calibrate() {
    engine::Vector3 reading = engine::Input::Acceleration();
    // The inverse brings the calibration reading back onto (0, 0, -1), so holding the device still
    // gives x = 0 and a centred picture.
    baseMatrix = Usable(reading) ? FromTo({0.0F, 0.0F, -1.0F}, reading).Inverse() : engine::Quaternion::Identity();
}

engine::Vector3 LiveBackground::AdjustedAccelerometer() const {
    return baseMatrix.Rotate(engine::Input::Acceleration());
}

void LiveBackground::Update() {
    if (!IsShowed() || background == nullptr) {
        return;
    }
    engine::Vector3 p = background->LocalPosition();
    engine::Vector3 g = AdjustedAccelerometer();
    // Without a reading the picture settles at the centre.
    engine::Vector2 target =
        Usable(g) ? engine::Vector2{g.Normalized().x * offset, g.Normalized().y * offset} : engine::Vector2{0.0F, 0.0F};
    // At 60 frames per second and speed 5 the step is about 0.083 of the remaining way. The upper
    // limit keeps a frame longer than 0.2 seconds from overshooting.
    float factor = std::clamp(engine::Time::DeltaTime() * offsetSpeed, 0.0F, 1.0F);
    engine::Vector2 l = engine::Vector2::Lerp({p.x, p.y}, target, factor);
    // Only x is eased; y keeps its present value.
    engine::Vector2 next{l.x, p.y};
    float length = next.Magnitude();
    if (length > clampDistance && length > 0.0F) {
        // Shortens the vector but keeps its direction: (80, 0) with a limit of 50 becomes (50, 0).
        next = next * (clampDistance / length);
    }
    background->SetLocalPosition({next.x, next.y, 0.0F});
}
