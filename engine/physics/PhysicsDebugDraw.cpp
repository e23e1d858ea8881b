/*
 * Reads the world's live fixtures and turns them into coloured outlines. Collect walks the
 * colliders and their fixtures, takes vertices from the body's frame to world space with the
 * body's transform, and asks ColorOf for the colour. It changes nothing in the world, so what it
 * shows is the state at the time of the call.
 */
#include "engine/physics/PhysicsDebugDraw.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

namespace engine {
namespace {

Vector2 ToVector(b2Vec2 v) { return {v.x, v.y}; }

// The tests are in order of precedence: a trigger on a disabled body is grey, not yellow, and the
// body's type counts last.
Color ColorOf(const Collider2D& collider, const b2Body& body) {
    if (!body.IsEnabled()) {
        return PhysicsDebugDraw::DisabledColor;
    }
    if (collider.IsTrigger()) {
        return PhysicsDebugDraw::TriggerColor;
    }
    // A trigger-only kinematic body runs as a dynamic one; show what the game asked for.
    const Rigidbody2D* rb = collider.AttachedRigidbody();
    // Without a rigidbody the collider sits on its own static body.
    RigidbodyType2D type = rb != nullptr ? rb->BodyType() : RigidbodyType2D::Static;
    switch (type) {
    case RigidbodyType2D::Dynamic:
        return PhysicsDebugDraw::DynamicColor;
    case RigidbodyType2D::Kinematic:
        return PhysicsDebugDraw::KinematicColor;
    case RigidbodyType2D::Static:
        break;
    }
    return PhysicsDebugDraw::StaticColor;
}

} // namespace

void PhysicsDebugDraw::Collect(const PhysicsWorld& world, std::vector<DebugShape>& out) {
    out.clear();
    for (const Collider2D* collider : world.Colliders()) {
        for (const b2Fixture* fixture : collider->Fixtures()) {
            const b2Body& body = *fixture->GetBody();
            const b2Transform& xf = body.GetTransform();
            DebugShape shape;
            shape.color = ColorOf(*collider, body);
            switch (fixture->GetType()) {
            case b2Shape::e_circle: {
                const auto& circle = static_cast<const b2CircleShape&>(*fixture->GetShape());
                shape.kind = DebugShape::Kind::Circle;
                shape.center = ToVector(b2Mul(xf, circle.m_p));
                // The transform only turns and moves, so the radius carries over as it is.
                shape.radius = circle.m_radius;
                break;
            }
            case b2Shape::e_polygon: {
                const auto& polygon = static_cast<const b2PolygonShape&>(*fixture->GetShape());
                shape.kind = DebugShape::Kind::Polygon;
                for (int i = 0; i < polygon.m_count; ++i) {
                    shape.points.push_back(ToVector(b2Mul(xf, polygon.m_vertices[i])));
                }
                break;
            }
            case b2Shape::e_edge: {
                const auto& edge = static_cast<const b2EdgeShape&>(*fixture->GetShape());
                shape.kind = DebugShape::Kind::Line;
                shape.points = {ToVector(b2Mul(xf, edge.m_vertex1)), ToVector(b2Mul(xf, edge.m_vertex2))};
                break;
            }
            default:
                // This continues the fixture loop, so a shape of another kind adds no outline.
                continue;
            }
            out.push_back(std::move(shape));
        }
    }
}

} // namespace engine
