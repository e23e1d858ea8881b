#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

// A rectangle of a size (full width and height) centred on the collider's offset.
class BoxCollider2D : public Collider2D {
public:
    Vector2 Size() const { return size_; }
    void SetSize(Vector2 size);

protected:
    void BuildShapes(const b2Transform& toBody) override;

private:
    Vector2 size_{1.0F, 1.0F};
};

} // namespace engine
