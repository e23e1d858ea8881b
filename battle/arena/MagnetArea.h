#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

#include <vector>

class PlayerBodyCollider;

// The boundary zone (a trigger): a bug that leaves it is pulled back toward the area's centre by a
// force named after the area's object, until it comes back in.
class MagnetArea : public engine::Component {
public:
    static constexpr float DefaultGravityScale = 1.3F;

    float gravityScale = DefaultGravityScale;

    // The colliders outside, in the order they left (one entry per leave).
    const std::vector<engine::Handle<PlayerBodyCollider>>& PlayersOutOfArea() const { return playersOutOfArea_; }

protected:
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

private:
    std::vector<engine::Handle<PlayerBodyCollider>> playersOutOfArea_;
};
