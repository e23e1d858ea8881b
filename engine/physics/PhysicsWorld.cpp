/*
 * Keeps a Box2D world and the scene's transforms in step: Step pushes the poses of moved objects
 * into their bodies, advances the simulation and writes the results back. Sensor contacts reported
 * by Box2D are counted per pair of colliders and queued, and DispatchEvents later delivers them in
 * an order that does not depend on Box2D's. The overlap and ray queries read the bodies, not the
 * transforms, so they do not see an object's move until its body has followed.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/SceneObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr int VelocityIterations = 8;
constexpr int PositionIterations = 3;

// Every fixture in this world must carry its Collider2D as user data: the callbacks and queries
// use the result without a null test.
Collider2D* ColliderOf(b2Fixture* fixture) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): Box2D keeps the user data as an integer
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

// The layer is wrapped to 0..31 to keep the shift in range; 33 tests bit 1.
bool InMask(std::uint32_t mask, int layer) { return ((mask >> static_cast<unsigned>(layer & 31)) & 1U) != 0; }

// Sets a body to its object's pose when the game moved the object since the last sync.
void FollowObject(b2Body& body, const Transform& transform, Pose2D& synced) {
    Pose2D pose = Pose2D::Of(transform);
    // Compared with the last synced pose, so an object the game left alone does not have its
    // rounded transform fed back into the body.
    if (!pose.SameAs(synced)) {
        synced = pose;
        body.SetTransform(b2Vec2(pose.position.x, pose.position.y), pose.angle);
    }
}

} // namespace

// Box2D's filter bits hold 16 categories; the 32 layers go through this filter instead. Contacts
// are only recorded here: the world is locked while it reports them.
class PhysicsWorld::Listener : public b2ContactListener, public b2ContactFilter {
public:
    explicit Listener(PhysicsWorld& world) : world_(world) {}

    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override {
        const Collider2D* a = ColliderOf(fixtureA);
        const Collider2D* b = ColliderOf(fixtureB);
        // One direction is enough, because IgnoreLayerCollision writes both. The applied layer is
        // used, so a changed layer counts from the Step that takes it over.
        return InMask(world_.CollisionMask(a->appliedLayer_), b->appliedLayer_);
    }
    void BeginContact(b2Contact* contact) override {
        world_.OnContact(contact->GetFixtureA(), contact->GetFixtureB(), true);
    }
    void EndContact(b2Contact* contact) override {
        world_.OnContact(contact->GetFixtureA(), contact->GetFixtureB(), false);
    }

private:
    PhysicsWorld& world_;
};

PhysicsWorld::PhysicsWorld()
    : world_(std::make_unique<b2World>(b2Vec2(0.0F, 0.0F))), listener_(std::make_unique<Listener>(*this)) {
    matrix_.fill(AllLayers);
    // Sleeping bodies skip their contact updates, and a teleported sleeper would miss its exits.
    world_->SetAllowSleeping(false);
    world_->SetContactListener(listener_.get());
    world_->SetContactFilter(listener_.get());
}

PhysicsWorld::~PhysicsWorld() {
    // The members are destroyed after this body, so the Box2D world lets go of the listener first,
    // whichever of the two is destroyed earlier.
    world_->SetContactListener(nullptr);
    world_->SetContactFilter(nullptr);
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    auto a = static_cast<unsigned>(layerA & 31);
    auto b = static_cast<unsigned>(layerB & 31);
    if (ignore) {
        // Ignoring layers 3 and 5 clears bit 5 in row 3 and bit 3 in row 5, which keeps the matrix
        // symmetric.
        matrix_[a] &= ~(1U << b);
        matrix_[b] &= ~(1U << a);
    } else {
        matrix_[a] |= 1U << b;
        matrix_[b] |= 1U << a;
    }
    for (Collider2D* c : colliders_) {
        Refilter(*c);
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    return !InMask(CollisionMask(layerA), layerB);
}

void PhysicsWorld::Refilter(Collider2D& collider) {
    for (b2Fixture* f : collider.fixtures_) {
        // Box2D does not ask the filter again by itself for a pair already in contact; this flags
        // the fixture's contacts for a new ShouldCollide and lets new pairs form.
        f->Refilter();
    }
}

void PhysicsWorld::Step(float dt) {
    for (Collider2D* c : colliders_) {
        if (int layer = c->GetSceneObject().Layer(); layer != c->appliedLayer_) {
            c->appliedLayer_ = layer;
            Refilter(*c);
        }
        // A collider on a Rigidbody2D's body is moved by that body, in the next loop.
        if (c->ownBody_) {
            FollowObject(*c->body_, c->GetTransform(), c->synced_);
        }
    }
    for (Rigidbody2D* rb : rigidbodies_) {
        FollowObject(*rb->body_, rb->GetTransform(), rb->synced_);
    }

    world_->Step(dt, VelocityIterations, PositionIterations);

    for (Rigidbody2D* rb : rigidbodies_) {
        b2Body& body = *rb->body_;
        if (body.GetType() == b2_staticBody || !body.IsEnabled()) {
            continue;
        }
        Pose2D now{{body.GetPosition().x, body.GetPosition().y}, body.GetAngle()};
        if (now.SameAs(rb->synced_)) {
            continue;
        }
        Transform& transform = rb->GetTransform();
        Vector3 position = transform.Position();
        transform.SetPosition(Vector3(now.position.x, now.position.y, position.z));
        // Writing the rotation replaces it with a pure turn about Z, so a body that only moved
        // keeps its object's rotation as it was. The remainder compares on the circle, where a
        // step from 359 to 1 degree is a turn of 2.
        if (std::fabs(std::remainder(now.angle - rb->synced_.angle, 2.0F * Pi)) > 0.0F) {
            transform.SetRotation(Quaternion::AngleZ(now.angle * Rad2Deg));
        }
        // Without this the next Step would take the pose just written for a move by the game and
        // set the body again.
        rb->synced_ = now;
    }
}

void PhysicsWorld::OnContact(b2Fixture* fixtureA, b2Fixture* fixtureB, bool begin) {
    // Only pairs with a sensor make events; contacts between two solid fixtures end here.
    if (!fixtureA->IsSensor() && !fixtureB->IsSensor()) {
        return;
    }
    Collider2D* a = ColliderOf(fixtureA);
    Collider2D* b = ColliderOf(fixtureB);
    if (a == b) {
        return;
    }
    // Box2D may report a pair either way round; ordering by serial gives each pair a single entry
    // in touching_.
    if (b->serial_ < a->serial_) {
        std::swap(a, b);
    }
    // A pair of colliders may touch through several fixtures: enter on the first, exit on the last.
    auto it = std::find_if(touching_.begin(), touching_.end(),
                           [a, b](const TouchingPair& p) { return p.a == a && p.b == b; });
    // For a trigger that crosses two segments of an edge collider the count runs 1 (enter), 2, 1,
    // 0 (exit), so two events come from four contacts.
    if (begin) {
        if (it != touching_.end()) {
            ++it->contacts;
            return;
        }
        touching_.push_back({a, b, 1});
    } else {
        if (it == touching_.end()) {
            return;
        }
        if (--it->contacts > 0) {
            return;
        }
        *it = touching_.back();
        // The order of touching_ means nothing, so the last entry fills the gap instead of
        // shifting the rest.
        touching_.pop_back();
    }
    // Either collider may be gone by the time of dispatch, so the event holds handles, and copies
    // of the serials so that sorting need not touch the colliders.
    events_.push_back({begin, Handle<Collider2D>(a), Handle<Collider2D>(b), a->serial_, b->serial_, eventOrder_++});
}

void PhysicsWorld::DispatchEvents() {
    // A handler that calls back into this method returns here, so the list being walked is not
    // changed under the loop.
    if (events_.empty() || dispatchingNow_) {
        return;
    }
    dispatchingNow_ = true;
    // After the swap, events raised by handlers collect in events_ and wait for the next call.
    dispatching_.swap(events_);
    events_.clear();
    std::sort(dispatching_.begin(), dispatching_.end(), [](const TriggerEvent& x, const TriggerEvent& y) {
        if (x.serialA != y.serialA) {
            return x.serialA < y.serialA;
        }
        if (x.serialB != y.serialB) {
            return x.serialB < y.serialB;
        }
        // Within a pair the recording order decides, so an exit followed by a new enter is
        // delivered that way round.
        return x.order < y.order;
    });
    for (TriggerEvent& e : dispatching_) {
        Collider2D* a = e.a.Get();
        Collider2D* b = e.b.Get();
        if (a == nullptr || b == nullptr) {
            continue;
        }
        a->SendTrigger(e.enter, *b);
        // The first handler may have destroyed either collider, so both handles are resolved
        // again.
        if ((a = e.a.Get()) != nullptr && (b = e.b.Get()) != nullptr) {
            b->SendTrigger(e.enter, *a);
        }
    }
    dispatching_.clear();
    dispatchingNow_ = false;
}

// The touch counts stay: a pair still in contact gets no second enter, but its exit is still
// reported later.
void PhysicsWorld::DiscardEvents() { events_.clear(); }

// Box2D's box query finds the candidates, and an exact shape test then keeps those that really
// overlap the circle. The result is left in found_, which the next overlap query overwrites.
void PhysicsWorld::CollectOverlaps(Vector2 point, float radius, std::uint32_t mask) {
    struct Query : b2QueryCallback {
        b2CircleShape circle;
        b2Transform at;
        std::uint32_t mask = 0;
        std::vector<Collider2D*>* found = nullptr;

        bool ReportFixture(b2Fixture* fixture) override {
            Collider2D* c = ColliderOf(fixture);
            if (!InMask(mask, c->GetSceneObject().Layer())) {
                return true;
            }
            const b2Shape* shape = fixture->GetShape();
            const b2Transform& xf = fixture->GetBody()->GetTransform();
            for (int child = 0; child < shape->GetChildCount(); ++child) {
                if (b2TestOverlap(&circle, 0, shape, child, at, xf)) {
                    found->push_back(c);
                    // One overlapping child is enough; going on would only add the same collider
                    // again.
                    break;
                }
            }
            return true;
        }
    };
    found_.clear();
    // Written as a negation so that a NaN radius is turned away too.
    if (!(radius > 0.0F)) {
        return;
    }
    Query query;
    query.circle.m_radius = radius;
    query.at.Set(b2Vec2(point.x, point.y), 0.0F);
    query.mask = mask;
    query.found = &found_;
    b2AABB box;
    box.lowerBound.Set(point.x - radius, point.y - radius);
    box.upperBound.Set(point.x + radius, point.y + radius);
    world_->QueryAABB(&query, box);
    std::sort(found_.begin(), found_.end(),
              [](const Collider2D* x, const Collider2D* y) { return x->serial_ < y->serial_; });
    // A collider with several fixtures can be in the list more than once. Sorting by serial has
    // put the copies side by side, which unique needs.
    found_.erase(std::unique(found_.begin(), found_.end()), found_.end());
}

Collider2D* PhysicsWorld::OverlapCircle(Vector2 point, float radius, std::uint32_t mask) {
    CollectOverlaps(point, radius, mask);
    // With several hits this is the collider created first, not the nearest one.
    return found_.empty() ? nullptr : found_.front();
}

int PhysicsWorld::OverlapCircleNonAlloc(Vector2 point, float radius, std::span<Collider2D*> results,
                                        std::uint32_t mask) {
    CollectOverlaps(point, radius, mask);
    // What does not fit is dropped: with five found and room for three, the three lowest serials
    // are copied and 3 is returned.
    std::size_t count = std::min(found_.size(), results.size());
    std::copy_n(found_.begin(), count, results.begin());
    return static_cast<int>(count);
}

RaycastHit2D PhysicsWorld::Raycast(Vector2 origin, Vector2 direction, float distance, std::uint32_t mask) {
    struct Ray : b2RayCastCallback {
        std::uint32_t mask = 0;
        RaycastHit2D hit;
        float fraction = 1.0F;

        float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float at) override {
            Collider2D* c = ColliderOf(fixture);
            if (!InMask(mask, c->GetSceneObject().Layer())) {
                return -1.0F; // not this one; go on
            }
            hit.collider = c;
            hit.point = {point.x, point.y};
            hit.normal = {normal.x, normal.y};
            fraction = at;
            // Returning the fraction shortens the ray to this hit, so after a hit at 0.6 one at
            // 0.4 can still replace it but one at 0.8 cannot. The last hit stored is therefore the
            // nearest.
            return at; // only nearer hits from here on
        }
    };
    Vector2 unit = direction.Normalized();
    // A zero direction, or a distance that is not positive and finite, gives an empty hit.
    if (!(distance > 0.0F) || !std::isfinite(distance) || unit.SqrMagnitude() == 0.0F) {
        return {};
    }
    Ray ray;
    ray.mask = mask;
    Vector2 end = origin + unit * distance;
    // Box2D asserts on a ray whose end rounds to its start (a tiny length far from the origin).
    const Vector2 span = end - origin;
    if (!(span.SqrMagnitude() > 0.0F) || !std::isfinite(span.x) || !std::isfinite(span.y)) {
        return {};
    }
    world_->RayCast(&ray, b2Vec2(origin.x, origin.y), b2Vec2(end.x, end.y));
    if (ray.hit.collider != nullptr) {
        // The direction was normalised, so the fraction scales directly: 0.4 along a ray of 10
        // units is a distance of 4.
        ray.hit.distance = ray.fraction * distance;
    }
    return ray.hit;
}

} // namespace engine
