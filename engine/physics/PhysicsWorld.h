#pragma once

#include "engine/Handle.h"
#include "engine/Math.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class b2World;
class b2ContactListener;
class b2Fixture;

namespace engine {

class Collider2D;
class Rigidbody2D;

// What a ray cast hit; empty (collider null) when it hit nothing.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point;
    Vector2 normal;
    float distance = 0.0F;

    explicit operator bool() const { return collider != nullptr; }
};

// The scene's Box2D world: zero gravity, 1 unit = 1 metre. Stepped by the scene's fixed phase;
// trigger events are queued while the world runs and delivered by DispatchEvents, never from
// inside Box2D (the world is locked there).
class PhysicsWorld {
public:
    static constexpr std::uint32_t AllLayers = 0xFFFFFFFFU;

    PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld();

    // The layer collision matrix: every pair of the 32 layers collides until ignored.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    // The layers a collider on `layer` collides with.
    std::uint32_t CollisionMask(int layer) const { return matrix_[static_cast<std::size_t>(layer & 31)]; }

    // Bodies take their objects' moves, the world steps, moved bodies write back.
    void Step(float dt);
    // Delivers the trigger events queued so far; events raised meanwhile wait for the next call.
    void DispatchEvents();
    // Drops queued events (a scene being cleared has nobody left to tell).
    void DiscardEvents();

    // The first collider by creation order overlapping the circle, on a layer of `mask`.
    Collider2D* OverlapCircle(Vector2 point, float radius, std::uint32_t mask = AllLayers);
    // Colliders overlapping the circle in creation order, at most results.size(); returns the count.
    int OverlapCircleNonAlloc(Vector2 point, float radius, std::span<Collider2D*> results,
                              std::uint32_t mask = AllLayers);
    // The nearest collider on a layer of `mask` along the ray. A collider the ray starts inside is
    // not hit: the ray sees what lies beyond it.
    RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, std::uint32_t mask = AllLayers);

    // Colliders taking part, in the order they joined.
    const std::vector<Collider2D*>& Colliders() const { return colliders_; }
    b2World& Box2D() { return *world_; }

private:
    friend class Collider2D;
    friend class Rigidbody2D;
    class Listener;

    struct TouchingPair {
        Collider2D* a;
        Collider2D* b;
        int contacts;
    };
    struct TriggerEvent {
        bool enter;
        Handle<Collider2D> a;
        Handle<Collider2D> b;
        std::uint64_t serialA;
        std::uint64_t serialB;
        std::uint32_t order;
    };

    void OnContact(b2Fixture* fixtureA, b2Fixture* fixtureB, bool begin);
    void Refilter(Collider2D& collider);
    void CollectOverlaps(Vector2 point, float radius, std::uint32_t mask);

    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    std::array<std::uint32_t, 32> matrix_;
    std::vector<Collider2D*> colliders_;
    std::vector<Rigidbody2D*> rigidbodies_;
    std::vector<TouchingPair> touching_;
    std::vector<TriggerEvent> events_;
    std::vector<TriggerEvent> dispatching_;
    std::vector<Collider2D*> found_;
    std::uint32_t eventOrder_ = 0;
    bool dispatchingNow_ = false;
};

} // namespace engine
