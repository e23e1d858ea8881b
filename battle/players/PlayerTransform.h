#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "protocol/client_protocol.pb.h"

// A transform that keeps a wire vector of its position in the plane. Nothing in the battle uses it.
class PlayerTransform final : public engine::Component {
public:
    engine::Vector2 GetPosition() const;
    // The rotation about the view axis only.
    engine::Quaternion GetRotationZ() const;
    // Writes the wire vector and moves the transform in the plane, keeping its depth.
    void SetPosition(engine::Vector2 position);
    void SetRotation(engine::Quaternion) {}
    const UVector2& WirePosition() const { return position_; }

private:
    UVector2 position_;
};
