/*
 * Turns the size and offset into one polygon; SetAsBox takes half extents, so size 1 by 1 passes
 * 0.5 twice.
 */
#include "engine/physics/BoxCollider2D.h"

#include <box2d/box2d.h>

namespace engine {

void BoxCollider2D::SetSize(Vector2 size) {
    size_ = size;
    Rebuild();
}

void BoxCollider2D::BuildShapes(const b2Transform& toBody) {
    b2PolygonShape box;
    b2Vec2 centre = b2Mul(toBody, b2Vec2(Offset().x, Offset().y));
    box.SetAsBox(size_.x * 0.5F, size_.y * 0.5F, centre, toBody.q.GetAngle());
    AddShape(box);
}

} // namespace engine
