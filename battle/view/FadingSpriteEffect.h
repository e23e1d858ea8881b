#pragma once

#include "engine/Component.h"

#include <vector>

namespace engine {
class SpriteRenderer;
}

// A short pooled sprite effect: each time its object is switched on it plays once (a grow from
// StartScale to EndScale, a hold, then a fade) and goes back to the scene-object pool.
class FadingSpriteEffect final : public engine::Component {
public:
    // Seconds of the whole play; the fade takes its last FadeTime seconds.
    float Duration = 1.0F;
    float FadeTime = 0.5F;
    // Seconds the grow takes (eased out), from the start.
    float GrowTime = 0.3F;
    float StartScale = 1.0F;
    float EndScale = 1.0F;
    // Degrees per second about the view axis.
    float Spin = 0.0F;
    std::vector<engine::SpriteRenderer*> renderers;

    float Elapsed() const { return elapsed_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void Pose();

    float elapsed_ = 0.0F;
    std::vector<float> alphas_;
};
