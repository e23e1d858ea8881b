#pragma once

#include "core/tools/Timeline.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class SpriteRenderer;
}

// A smoke puff: grows in while it gains opacity, holds, then swells on while it fades, and goes
// back to the scene-object pool. Started by a template or an animation event.
class SmokeScreen : public engine::Component {
public:
    enum class Phase { Idle, Grow, Hold, Hide };

    engine::Handle<engine::SpriteRenderer> imgSmoke;
    float startSize = 0.2F;
    float overSize = 0.5F;
    float showTime = 0.5F;
    float hideTime = 0.5F;

    void StartAnimation(float targetSize, float time, float targetOpacity);
    Phase CurrentPhase() const { return phase; }
    float Scale() const;
    float Opacity() const;

protected:
    void Update() override;

private:
    void Apply(float scale, float alpha);
    void Remove();

    float size = 0.0F;
    float opacity = 0.0F;
    float holdTime = 0.0F;
    Phase phase = Phase::Idle;
    Timeline timeline;
};
