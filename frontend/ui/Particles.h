#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

#include <cstdint>
#include <vector>

namespace engine {
class RectTransform;
class Template;
} // namespace engine

// A field of interface particles: each starts on the outer circle, drifts toward a point within
// the inner radius while shrinking, swaying along a curve that fades as it arrives, and starts
// again from the outer circle once there.
class Particles : public engine::Component {
public:
    struct Particle {
        engine::Handle<engine::RectTransform> rect;
        // Its start point relative to the centre.
        engine::Vector2 direction;
        float speed = 0.0F;
        // Its end's distance from the centre.
        float target = 0.0F;
        // Progress from negative values (a delay spent on the outer circle) up to 1.
        float position = 0.0F;
        float curvedTimeScale = 0.0F;
    };

    std::int32_t particlesCount = 10;
    float outerRadius = 600.0F;
    float innerRadius = 20.0F;
    float minSpeed = 0.0F;
    float maxSpeed = 0.0F;
    float minScale = 0.0F;
    float maxScale = 0.0F;
    float curvedScale = 0.0F;
    float curvedTimeScaleMin = 0.0F;
    float curvedTimeScaleMax = 0.0F;
    const engine::Template* prefParticle = nullptr;

    std::vector<Particle> particles;

    // New start values; with `randomizePosition` a delay of 0 to 5 (in progress units) too.
    void InitParticle(Particle& particle, bool randomizePosition) const;
    // One frame of a particle: `dt` of progress toward 1 and its place and scale at game time `t`.
    void StepParticle(Particle& particle, float dt, double t) const;

protected:
    void Start() override;
    void Update() override;
};
