#pragma once

#include "engine/physics/Collider2D.h"

#include <vector>

namespace engine {

// A line of segments through the points (closed back to the first when `loop`), solid from both
// sides: outer walls. One fixture per segment.
class EdgeCollider2D : public Collider2D {
public:
    const std::vector<Vector2>& Points() const { return points_; }
    bool Loop() const { return loop_; }
    void SetPoints(std::vector<Vector2> points, bool loop = false);

protected:
    void BuildShapes(const b2Transform& toBody) override;

private:
    std::vector<Vector2> points_;
    bool loop_ = false;
};

} // namespace engine
