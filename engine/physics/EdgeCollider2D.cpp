/*
 * Walks the points in pairs, shifts them by the offset and gives each pair that is not too short
 * for Box2D an edge fixture.
 */
#include "engine/physics/EdgeCollider2D.h"

#include <box2d/box2d.h>

namespace engine {

void EdgeCollider2D::SetPoints(std::vector<Vector2> points, bool loop) {
    points_ = std::move(points);
    loop_ = loop;
    Rebuild();
}

void EdgeCollider2D::BuildShapes(const b2Transform& toBody) {
    std::size_t n = points_.size();
    // Three points give 2 segments, or 3 when looped; two points give 1 either way, as closing
    // would repeat it.
    std::size_t segments = n < 2 ? 0 : (loop_ && n > 2 ? n : n - 1);
    for (std::size_t i = 0; i < segments; ++i) {
        Vector2 a = points_[i] + Offset();
        Vector2 b = points_[(i + 1) % n] + Offset();
        if ((b - a).SqrMagnitude() < b2_linearSlop * b2_linearSlop) {
            continue;
        }
        b2EdgeShape edge;
        edge.SetTwoSided(b2Mul(toBody, b2Vec2(a.x, a.y)), b2Mul(toBody, b2Vec2(b.x, b.y)));
        AddShape(edge);
    }
}

} // namespace engine
