/*
 * Derives world position, rotation and scale from local values and the parent chain, and caches
 * them. MarkDirty invalidates a whole subtree; the next read composes again, parents first. The
 * world setters convert their argument through the parent and pass it to the local ones.
 */
#include "engine/Transform.h"

#include "engine/SceneObject.h"

#include <cmath>
#include <cstddef>

namespace engine {
namespace {

Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// An axis with a scale near zero gives 0 instead of a huge or infinite value: 6 at scale 2 is 3,
// at scale 0 it is 0.
Vector3 Unscale(Vector3 a, Vector3 b) {
    auto div = [](float v, float s) { return std::fabs(s) > 1e-9F ? v / s : 0.0F; };
    return {div(a.x, b.x), div(a.y, b.y), div(a.z, b.z)};
}

} // namespace

Vector3 Transform::TransformPoint(Vector3 local) const {
    return Position() + Rotation().Rotate(Scale(local, LossyScale()));
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return Unscale(Rotation().Inverse().Rotate(world - Position()), LossyScale());
}

void Transform::MarkDirty() {
    if (dirty_) {
        return; // its children are dirty already
    }
    dirty_ = true;
    for (std::size_t i = 0; i < owner_->ChildCount(); ++i) {
        owner_->GetChild(i)->GetTransform().MarkDirty();
    }
}

void Transform::Compose() const {
    const SceneObject* parent = owner_->Parent();
    if (parent == nullptr) {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    } else {
        const Transform& up = parent->GetTransform();
        if (up.dirty_) {
            // Cleaning the parent first keeps the rule MarkDirty relies on: nothing clean sits
            // below a dirty transform.
            up.Compose();
        }
        // Parent at x 10 with scale 2 and no rotation: local x 3 lands at 10 + 3 * 2 = 16.
        worldPosition_ = up.worldPosition_ + up.worldRotation_.Rotate(Scale(localPosition_, up.worldScale_));
        worldRotation_ = up.worldRotation_ * localRotation_;
        worldScale_ = Scale(up.worldScale_, localScale_);
    }
    dirty_ = false;
}

Vector3 Transform::Position() const {
    if (dirty_) {
        Compose();
    }
    return worldPosition_;
}

void Transform::SetPosition(Vector3 position) {
    const SceneObject* parent = owner_->Parent();
    SetLocalPosition(parent != nullptr ? parent->GetTransform().InverseTransformPoint(position) : position);
}

Quaternion Transform::Rotation() const {
    if (dirty_) {
        Compose();
    }
    return worldRotation_;
}

void Transform::SetRotation(Quaternion rotation) {
    const SceneObject* parent = owner_->Parent();
    // Undoes the parent * local of Compose; the inverse has to stand on the left, as the order of
    // quaternion products matters.
    SetLocalRotation(parent != nullptr ? parent->GetTransform().Rotation().Inverse() * rotation : rotation);
}

Vector3 Transform::LossyScale() const {
    if (dirty_) {
        Compose();
    }
    return worldScale_;
}

Vector3 Transform::Up() const { return Rotation().Rotate(Vector3(0.0F, 1.0F, 0.0F)); }

void Transform::SetUp(Vector2 direction) {
    if (direction.SqrMagnitude() < 1e-12F) {
        return;
    }
    // Direction (1, 0) gives atan2(-1, 0) = -90 degrees, a clockwise turn that takes up to the
    // right; (0, 1) gives 0.
    float degrees = std::atan2(-direction.x, direction.y) * Rad2Deg;
    SetRotation(Quaternion::AngleZ(degrees));
}

float Transform::ZAngle() const { return Rotation().EulerAngles().z; }

} // namespace engine
