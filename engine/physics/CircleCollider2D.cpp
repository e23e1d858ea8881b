/*
 * Builds one circle whose centre alone goes through toBody, since turning a circle about its
 * centre leaves it the same.
 */
#include "engine/physics/CircleCollider2D.h"

#include <box2d/box2d.h>

namespace engine {

void CircleCollider2D::SetRadius(float radius) {
    radius_ = radius;
    Rebuild();
}

void CircleCollider2D::BuildShapes(const b2Transform& toBody) {
    b2CircleShape circle;
    circle.m_radius = radius_;
    circle.m_p = b2Mul(toBody, b2Vec2(Offset().x, Offset().y));
    AddShape(circle);
}

} // namespace engine
