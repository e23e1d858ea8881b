#pragma once

#include "engine/physics/Collider2D.h"

#include <vector>

namespace engine {

// A polygon outline in the object's frame, moved by the offset. Box2D takes convex pieces of at
// most 8 vertices, so a concave or larger outline becomes several fixtures of one collider.
class PolygonCollider2D : public Collider2D {
public:
    const std::vector<Vector2>& Points() const { return points_; }
    void SetPoints(std::vector<Vector2> points);

protected:
    void BuildShapes(const b2Transform& toBody) override;

private:
    std::vector<Vector2> points_;
};

} // namespace engine
