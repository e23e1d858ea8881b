/*
 * Ties a collider component to Box2D: enabling attaches it, and disabling, destroying or deleting
 * it detaches it. Attach picks a body, registers with the world and calls the subclass's
 * BuildShapes, which hands shapes to AddShape. A setting change detaches and attaches again, since
 * offset and trigger flag take effect while fixtures are made. The world later calls SendTrigger
 * to pass queued contacts to the object's components.
 */
#include "engine/physics/Collider2D.h"

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

std::uint64_t NextSerial() {
    static std::uint64_t serial = 0;
    return ++serial;
}

constexpr float PositionTolerance = 1e-5F;
constexpr float AngleTolerance = 1e-5F;

} // namespace

Pose2D Pose2D::Of(const Transform& transform) { return {transform.Position().XY(), transform.ZAngle() * Deg2Rad}; }

// The remainder folds the difference into half a turn either way, so poses a whole turn apart
// match: 2 pi against 0 leaves 0.
bool Pose2D::SameAs(const Pose2D& other) const {
    float turn = std::remainder(angle - other.angle, 2.0F * Pi);
    return std::fabs(position.x - other.position.x) <= PositionTolerance &&
           std::fabs(position.y - other.position.y) <= PositionTolerance && std::fabs(turn) <= AngleTolerance;
}

Collider2D::Collider2D() : serial_(NextSerial()) {}

Collider2D::~Collider2D() { Detach(); }

void Collider2D::SetOffset(Vector2 offset) {
    offset_ = offset;
    Rebuild();
}

void Collider2D::SetTrigger(bool trigger) {
    if (trigger_ == trigger) {
        return;
    }
    trigger_ = trigger;
    Rebuild();
}

void Collider2D::OnEnable() { Attach(); }

void Collider2D::OnDisable() { Detach(); }

void Collider2D::OnDestroy() { Detach(); }

// Does nothing while detached, as the next Attach reads the settings anyway; otherwise the
// collider moves to the end of the world's list.
void Collider2D::Rebuild() {
    if (attached_) {
        Detach();
        Attach();
    }
}

// The walk starts at the collider's own object; a Rigidbody2D without a body is passed over and
// the search goes on upwards.
Rigidbody2D* Collider2D::FindRigidbody() const {
    for (const SceneObject* o = &GetSceneObject(); o != nullptr; o = o->Parent()) {
        if (auto* rb = o->GetComponent<Rigidbody2D>(); rb != nullptr && rb->body_ != nullptr) {
            return rb;
        }
    }
    return nullptr;
}

void Collider2D::Attach() {
    if (attached_) {
        return;
    }
    world_ = &GetSceneObject().GetScene().Physics();
    Pose2D pose = Pose2D::Of(GetTransform());
    b2Transform toBody;
    toBody.SetIdentity();
    rigidbody_ = FindRigidbody();
    if (rigidbody_ != nullptr) {
        body_ = rigidbody_->body_;
        ownBody_ = false;
        // The collider's place in its body's frame, from the two objects' world poses.
        Pose2D bodyPose = Pose2D::Of(rigidbody_->GetTransform());
        // Undoes the body's turn: with the body at (2, 0) turned 90 degrees and the collider at
        // (2, 3), delta (0, 3) becomes (3, 0).
        b2Rot bodyRot(bodyPose.angle);
        b2Vec2 delta(pose.position.x - bodyPose.position.x, pose.position.y - bodyPose.position.y);
        toBody.Set(b2MulT(bodyRot, delta), pose.angle - bodyPose.angle);
    } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position.Set(pose.position.x, pose.position.y);
        def.angle = pose.angle;
        body_ = world_->Box2D().CreateBody(&def);
        ownBody_ = true;
        // Records the starting pose so that Step moves this body only after the object itself
        // moves.
        synced_ = pose;
    }
    attached_ = true;
    // The contact filter compares this stored layer, not the object's live one, so it is set
    // before fixtures exist.
    appliedLayer_ = GetSceneObject().Layer();
    world_->colliders_.push_back(this);
    BuildShapes(toBody);
    if (rigidbody_ != nullptr) {
        rigidbody_->RefreshType();
    }
}

void Collider2D::AddShape(const b2Shape& shape) {
    b2FixtureDef def;
    def.shape = &shape;
    def.density = 1.0F;
    def.isSensor = trigger_;
    // ColliderOf in the world reads this back, so a fixture made without it could not be traced to
    // its collider.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    fixtures_.push_back(body_->CreateFixture(&def));
}

void Collider2D::Detach() {
    if (!attached_) {
        return;
    }
    attached_ = false;
    // Destroying the fixtures ends their contacts; the exits are queued for the next dispatch.
    for (b2Fixture* fixture : fixtures_) {
        body_->DestroyFixture(fixture);
    }
    fixtures_.clear();
    if (ownBody_) {
        world_->Box2D().DestroyBody(body_);
    }
    body_ = nullptr;
    ownBody_ = false;
    std::erase(world_->colliders_, this);
    Rigidbody2D* rigidbody = rigidbody_;
    rigidbody_ = nullptr;
    if (rigidbody != nullptr) {
        rigidbody->RefreshType();
    }
}

void Collider2D::SendTrigger(bool enter, Collider2D& other) {
    SceneObject& object = GetSceneObject();
    // Taken before any hook runs, because a hook may destroy `other` and the reference alone could
    // not tell.
    Handle<Collider2D> otherHandle(&other);
    // Hooks may add components or destroy things: index the live list and re-check each time.
    for (std::size_t i = 0; i < object.Components().size(); ++i) {
        Component* c = object.Components()[i].get();
        if (object.IsDestroyed() || !otherHandle.IsValid()) {
            return;
        }
        if (!c->IsActiveAndEnabled()) {
            continue;
        }
        if (enter) {
            Scene::Guard("OnTriggerEnter2D", [c, &other] { c->OnTriggerEnter2D(other); });
        } else {
            Scene::Guard("OnTriggerExit2D", [c, &other] { c->OnTriggerExit2D(other); });
        }
    }
}

} // namespace engine
