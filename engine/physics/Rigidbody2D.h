#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/physics/Collider2D.h"

class b2Body;

namespace engine {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

// A Box2D body for its object and the colliders on it and below it. Dynamic bodies write their
// position (and rotation, unless fixed) back to the object after each step; kinematic and static
// bodies follow their object. Moving the object from game code teleports any body.
// A kinematic body that carries only triggers is simulated as a dynamic one (nothing pushes a
// trigger), so that it meets static and kinematic colliders, which Box2D never pairs with another
// non-dynamic body.
class Rigidbody2D : public Component {
public:
    ~Rigidbody2D() override;

    RigidbodyType2D BodyType() const { return type_; }
    void SetBodyType(RigidbodyType2D type);
    Vector2 Velocity() const;
    void SetVelocity(Vector2 velocity);
    bool FixedRotation() const { return fixedRotation_; }
    void SetFixedRotation(bool fixed);
    // Off: the body and its colliders leave the simulation and the queries, keeping their state.
    bool Simulated() const { return simulated_; }
    void SetSimulated(bool simulated);

    b2Body* Body() const { return body_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Collider2D;

    void RefreshType();
    void RefreshEnabled();
    void Release(bool rehome);

    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    Vector2 velocity_;
    bool fixedRotation_ = false;
    bool simulated_ = true;
    PhysicsWorld* world_ = nullptr;
    b2Body* body_ = nullptr;
    Pose2D synced_;
};

} // namespace engine
