/*
 * Keeps a Box2D body in step with a scene object. The setters store their value first and touch
 * the body only if it exists, so settings made before Awake wait in the fields until Awake builds
 * the body from them. Enabling, disabling and SetSimulated all meet in RefreshEnabled, and both
 * ways of ending meet in Release. Awake and Release also move colliders between bodies, gathering
 * them in a list before detaching any.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <vector>

namespace engine {
namespace {

// True when `object` is `root` or lies below it.
bool IsWithin(const SceneObject* object, const SceneObject* root) {
    for (; object != nullptr; object = object->Parent()) {
        if (object == root) {
            return true;
        }
    }
    return false;
}

} // namespace

// Colliders are detached but not attached elsewhere; after OnDestroy body_ is already null and
// this does nothing.
Rigidbody2D::~Rigidbody2D() { Release(false); }

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    type_ = type;
    RefreshType();
}

// The simulation changes the body's velocity, not velocity_, so the field answers only while there
// is no body.
Vector2 Rigidbody2D::Velocity() const {
    if (body_ == nullptr) {
        return velocity_;
    }
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vector2 velocity) {
    velocity_ = velocity;
    if (body_ != nullptr) {
        body_->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
    }
}

void Rigidbody2D::SetFixedRotation(bool fixed) {
    fixedRotation_ = fixed;
    if (body_ != nullptr) {
        body_->SetFixedRotation(fixed);
    }
}

void Rigidbody2D::SetSimulated(bool simulated) {
    simulated_ = simulated;
    RefreshEnabled();
}

void Rigidbody2D::Awake() {
    world_ = &GetSceneObject().GetScene().Physics();
    synced_ = Pose2D::Of(GetTransform());
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(synced_.position.x, synced_.position.y);
    def.angle = synced_.angle;
    def.linearVelocity.Set(velocity_.x, velocity_.y);
    def.fixedRotation = fixedRotation_;
    // The body starts disabled; RefreshEnabled lets it in once the component is active, at the
    // pose the object has then.
    def.enabled = false;
    body_ = world_->Box2D().CreateBody(&def);
    world_->rigidbodies_.push_back(this);
    RefreshType();
    // Colliders below that joined a farther body (or their own) before this one existed move here.
    std::vector<Collider2D*> moving;
    // FindRigidbody has the last word: a collider below this object that resolves to another body
    // stays there.
    for (Collider2D* c : world_->colliders_) {
        if (c->rigidbody_ != this && IsWithin(&c->GetSceneObject(), &GetSceneObject()) && c->FindRigidbody() == this) {
            moving.push_back(c);
        }
    }
    for (Collider2D* c : moving) {
        c->Detach();
        c->Attach();
    }
}

void Rigidbody2D::OnEnable() { RefreshEnabled(); }

void Rigidbody2D::OnDisable() { RefreshEnabled(); }

void Rigidbody2D::OnDestroy() { Release(true); }

void Rigidbody2D::RefreshType() {
    if (body_ == nullptr) {
        return;
    }
    b2BodyType wanted = b2_dynamicBody;
    if (type_ == RigidbodyType2D::Static) {
        wanted = b2_staticBody;
    } else if (type_ == RigidbodyType2D::Kinematic) {
        // False without fixtures, so an empty kinematic body stays kinematic. Two sensors give a
        // dynamic body; a sensor and a solid fixture give a kinematic one.
        bool onlyTriggers = body_->GetFixtureList() != nullptr;
        for (b2Fixture* f = body_->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            onlyTriggers = onlyTriggers && f->IsSensor();
        }
        wanted = onlyTriggers ? b2_dynamicBody : b2_kinematicBody;
    }
    if (body_->GetType() != wanted) {
        b2Vec2 velocity = body_->GetLinearVelocity();
        body_->SetType(wanted);
        body_->SetLinearVelocity(velocity);
    }
}

void Rigidbody2D::RefreshEnabled() {
    if (body_ == nullptr) {
        return;
    }
    bool enabled = simulated_ && IsActiveAndEnabled();
    // Only the change from disabled to enabled takes the object's pose, and it does so before
    // SetEnabled, so the fixtures enter the broad phase at the new place.
    if (enabled && !body_->IsEnabled()) {
        // The object may have moved while the body was out (a respawn).
        synced_ = Pose2D::Of(GetTransform());
        body_->SetTransform(b2Vec2(synced_.position.x, synced_.position.y), synced_.angle);
    }
    body_->SetEnabled(enabled);
}

void Rigidbody2D::Release(bool rehome) {
    if (body_ == nullptr) {
        return;
    }
    std::vector<Collider2D*> carried;
    for (Collider2D* c : world_->colliders_) {
        if (c->rigidbody_ == this) {
            carried.push_back(c);
        }
    }
    // Detaching comes first because DestroyBody also destroys the fixtures still on the body.
    for (Collider2D* c : carried) {
        c->Detach();
    }
    world_->Box2D().DestroyBody(body_);
    // Cleared before any Attach below, so Body() never hands out the destroyed body, and a second
    // Release returns at once.
    body_ = nullptr;
    std::erase(world_->rigidbodies_, this);
    if (rehome) {
        for (Collider2D* c : carried) {
            if (c->IsActiveAndEnabled()) {
                c->Attach();
            }
        }
    }
}

} // namespace engine
