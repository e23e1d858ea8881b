/*
 * Moves a fixed set of particles from an outer circle in towards the centre, swaying and changing
 * scale on the way. Start makes the objects once from the prefab; Update then steps each one with
 * the same frame time and clock. A particle that has all but arrived is set up anew in place, so
 * no objects are made after Start.
 */
#include "frontend/ui/Particles.h"

#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace {

// A point on the unit sphere, uniform over its surface.
engine::Vector3 OnUnitSphere() {
    constexpr float Pi2 = 6.2831853F;
    const float z = engine::Random::Range(-1.0F, 1.0F);
    const float angle = engine::Random::Range(0.0F, Pi2);
    // A uniform height and a uniform angle give equal areas equal chances; r is the circle's
    // radius at that height.
    const float r = std::sqrt(std::max(0.0F, 1.0F - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

engine::Vector2 LerpClamped(engine::Vector2 a, engine::Vector2 b, float t) {
    t = std::clamp(t, 0.0F, 1.0F);
    return a + (b - a) * t;
}

float LerpClamped(float a, float b, float t) {
    t = std::clamp(t, 0.0F, 1.0F);
    return a + (b - a) * t;
}

} // namespace

void Particles::InitParticle(Particle& particle, bool randomizePosition) const {
    engine::Vector2 flat{};
    // A point at a pole has no 2D part to normalise: draw again.
    for (int i = 0; i < 8 && flat.Magnitude() < 1e-4F; ++i) {
        const engine::Vector3 p = OnUnitSphere();
        flat = {p.x, p.y};
    }
    if (flat.Magnitude() < 1e-4F) {
        flat = {1.0F, 0.0F};
    }
    // Holds the start point, not a unit vector: StepParticle normalises it again to place the end
    // on the same ray.
    particle.direction = flat.Normalized() * outerRadius;
    particle.target = engine::Random::Range(0.0F, innerRadius);
    // A negative position staggers the first run: the clamped blend holds the particle at its
    // start point, swaying more widely, until the position passes 0.
    particle.position = randomizePosition ? static_cast<float>(engine::Random::Range(-5, 1)) : 0.0F;
    particle.speed = engine::Random::Range(minSpeed, maxSpeed);
    particle.curvedTimeScale = engine::Random::Range(curvedTimeScaleMin, curvedTimeScaleMax);
    // Slightly under half of the particles sway the other way round.
    if (engine::Random::Range(0, 100) > 50) {
        particle.curvedTimeScale = -particle.curvedTimeScale;
    }
}

void Particles::StepParticle(Particle& particle, float dt, double t) const {
    // Each step covers a share of what is left, so the approach slows and may never reach 1; hence
    // the 0.99 limit. From 0 that takes about 4.6 / speed seconds.
    particle.position += (1.0F - particle.position) * particle.speed * dt;
    if (particle.position > 0.99F) {
        InitParticle(particle, false);
    }
    engine::RectTransform* rect = particle.rect.Get();
    if (rect == nullptr) {
        return;
    }
    const float p = particle.position;
    const engine::Vector2 end = particle.direction.Normalized() * particle.target;
    const auto phase = static_cast<float>(t * particle.curvedTimeScale);
    // The sway shrinks to nothing as p nears 1, so the path closes in on its end point.
    const engine::Vector2 sway = engine::Vector2{std::sin(phase), std::cos(phase)} * (curvedScale * (1.0F - p));
    const engine::Vector2 at = LerpClamped(particle.direction, end, p) + sway;
    rect->GetSceneObject().GetTransform().SetLocalPosition({at.x, at.y, 0.0F});
    const float s = LerpClamped(maxScale, minScale, p);
    rect->GetSceneObject().GetTransform().SetLocalScale({s, s, 1.0F});
}

void Particles::Start() {
    if (prefParticle == nullptr) {
        return;
    }
    // A negative count must become 0 before the cast, or it would turn into a huge size.
    particles.reserve(static_cast<std::size_t>(std::max(particlesCount, 0)));
    for (std::int32_t i = 0; i < particlesCount; ++i) {
        engine::SceneObject* made = prefParticle->Instantiate(&GetSceneObject());
        Particle particle;
        particle.rect = made->GetComponent<engine::RectTransform>();
        InitParticle(particle, true);
        particles.push_back(particle);
    }
}

void Particles::Update() {
    const float dt = engine::Time::DeltaTime();
    const double t = engine::Time::TimeSinceStart();
    for (Particle& particle : particles) {
        StepParticle(particle, dt, t);
    }
}
