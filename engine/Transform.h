#pragma once

#include "engine/Math.h"

namespace engine {

class SceneObject;

// Position, rotation and scale of a scene object, local to its parent. The z of a position is kept.
// The world values are cached and composed again only after this transform or one of its parents
// changed (a dirty transform's children are dirty too). Main thread.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}

    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 position) {
        localPosition_ = position;
        MarkDirty();
    }
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion rotation) {
        localRotation_ = rotation;
        MarkDirty();
    }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale) {
        localScale_ = scale;
        MarkDirty();
    }

    // World values, composed through the parents.
    Vector3 Position() const;
    void SetPosition(Vector3 position);
    Quaternion Rotation() const;
    void SetRotation(Quaternion rotation);
    Vector3 LossyScale() const;

    // The object's up direction (its local +Y in the world).
    Vector3 Up() const;
    // Turns the object about Z so that its up direction points along `direction`.
    void SetUp(Vector2 direction);
    // World rotation about Z in degrees, in [0, 360).
    float ZAngle() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    SceneObject& Owner() const { return *owner_; }

    // The world values of this transform and its children are out of date (a new parent, say).
    void MarkDirty();

private:
    void Compose() const;

    SceneObject* owner_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_{1.0F, 1.0F, 1.0F};
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldScale_{1.0F, 1.0F, 1.0F};
    mutable bool dirty_ = true;
};

} // namespace engine
