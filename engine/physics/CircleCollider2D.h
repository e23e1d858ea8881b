#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

// A circle of a radius around the collider's offset.
class CircleCollider2D : public Collider2D {
public:
    float Radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    void BuildShapes(const b2Transform& toBody) override;

private:
    float radius_ = 0.5F;
};

} // namespace engine
