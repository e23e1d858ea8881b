#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <cstdint>
#include <vector>

class b2Body;
class b2Fixture;
class b2Shape;
struct b2Transform;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

// Where a body stands in the plane (angle in radians).
struct Pose2D {
    Vector2 position;
    float angle = 0.0F;

    static Pose2D Of(const Transform& transform);
    // Equal within rounding (angles compared on the circle).
    bool SameAs(const Pose2D& other) const;
};

// Base of the 2D colliders. Its layer is its object's layer. It joins the body of the nearest
// Rigidbody2D on its object or above it, else a static body of its own. It takes part while it is
// enabled and its object active; its shape and place on the body are read when it joins, and again
// after a change of its own settings.
class Collider2D : public Component {
public:
    Collider2D();
    ~Collider2D() override;

    Vector2 Offset() const { return offset_; }
    void SetOffset(Vector2 offset);
    bool IsTrigger() const { return trigger_; }
    void SetTrigger(bool trigger);

    // The Rigidbody2D whose body carries this collider (null for a collider on its own static body).
    Rigidbody2D* AttachedRigidbody() const { return rigidbody_; }
    // Creation order, the order queries report colliders in.
    std::uint64_t Serial() const { return serial_; }
    // The Box2D fixtures of this collider while it takes part.
    const std::vector<b2Fixture*>& Fixtures() const { return fixtures_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Adds the collider's shapes, in its object's frame placed on the body by `toBody`.
    virtual void BuildShapes(const b2Transform& toBody) = 0;
    void AddShape(const b2Shape& shape);
    // Builds the fixtures again after a change of the collider's settings.
    void Rebuild();

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;

    void Attach();
    void Detach();
    Rigidbody2D* FindRigidbody() const;
    void SendTrigger(bool enter, Collider2D& other);

    std::uint64_t serial_;
    Vector2 offset_;
    bool trigger_ = false;
    PhysicsWorld* world_ = nullptr;
    Rigidbody2D* rigidbody_ = nullptr;
    b2Body* body_ = nullptr;
    bool ownBody_ = false;
    bool attached_ = false;
    int appliedLayer_ = 0;
    Pose2D synced_;
    std::vector<b2Fixture*> fixtures_;
};

} // namespace engine
