#include "engine/physics/PolygonCollider2D.h"

#include "engine/physics/ConvexDecomposition.h"

#include <box2d/box2d.h>

namespace engine {
namespace {

// Box2D welds points closer than its slop and gives up on a hull that collapses; such slivers are
// left out rather than handed over.
bool Solid(const b2Vec2* vertices, int count) {
    float area = 0.0F;
    for (int i = 0; i < count; ++i) {
        const b2Vec2& a = vertices[i];
        const b2Vec2& b = vertices[(i + 1) % count];
        area += b2Cross(a, b);
        for (int j = i + 1; j < count; ++j) {
            if (b2DistanceSquared(a, vertices[j]) < b2_linearSlop * b2_linearSlop) {
                return false;
            }
        }
    }
    return count >= 3 && area * 0.5F > b2_linearSlop * b2_linearSlop;
}

} // namespace

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
    points_ = std::move(points);
    Rebuild();
}

void PolygonCollider2D::BuildShapes(const b2Transform& toBody) {
    for (const auto& piece : DecomposeConvex(points_, b2_maxPolygonVertices)) {
        b2Vec2 vertices[b2_maxPolygonVertices];
        int count = 0;
        for (Vector2 v : piece) {
            vertices[count++] = b2Mul(toBody, b2Vec2(v.x + Offset().x, v.y + Offset().y));
        }
        if (Solid(vertices, count)) {
            b2PolygonShape polygon;
            polygon.Set(vertices, count);
            AddShape(polygon);
        }
    }
}

} // namespace engine
