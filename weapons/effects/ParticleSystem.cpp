/*
 * Simulates short-lived particles on the CPU and draws them as circles. Each update ages and moves
 * the living particles, then emits new ones; Prepare turns them into screen-space discs, and Draw
 * only reads those discs, so it depends on the last Prepare. Play restarts the emission counters,
 * while particles already alive carry on.
 */
#include "weapons/effects/ParticleSystem.h"

#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/world/WorldView.h"

#include <cmath>

void ParticleSystem::Play() {
    // Both buffers are sized on the first Play only; Emit never exceeds MaxParticles, so later
    // frames need no allocation while that limit is unchanged.
    if (!reserved_) {
        particles_.reserve(MaxParticles);
        discs_.reserve(MaxParticles);
        reserved_ = true;
    }
    emitting_ = true;
    emittedFor_ = 0.0F;
    emitDebt_ = 0.0F;
    Emit(Burst);
}

void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

bool ParticleSystem::IsAlive() const {
    if (emitting_ || !particles_.empty()) {
        return true;
    }
    const engine::SceneObject& object = GetSceneObject();
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        // The search starts at each child and IsAlive then recurses, so an effect built from
        // nested systems counts as alive while a nested one still emits or shows particles.
        if (auto* child = object.GetChild(i)->GetComponentInChildren<ParticleSystem>();
            child != nullptr && child->IsAlive()) {
            return true;
        }
    }
    return false;
}

void ParticleSystem::Emit(int count) {
    const engine::Vector2 origin = GetTransform().Position().XY();
    // Particles beyond the cap are dropped, not postponed, because Simulate has already taken them
    // off the debt.
    for (int i = 0; i < count && particles_.size() < MaxParticles; ++i) {
        const float angle = engine::Random::Range(0.0F, 2.0F * engine::Pi);
        // A unit vector at a random angle; the same direction serves the spawn offset and the
        // velocity, so particles fly outwards from the origin.
        const engine::Vector2 dir{std::cos(angle), std::sin(angle)};
        particles_.push_back({origin + dir * engine::Random::Range(0.0F, SpawnRadius), dir * StartSpeed, 0.0F});
    }
}

void ParticleSystem::Simulate(float dt) {
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= Lifetime) {
            // The last particle fills the gap, which avoids shifting the rest. The index stays put
            // so that the moved particle is aged in this step too; draw order may change.
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.position += p.velocity * dt;
        ++i;
    }
    if (!emitting_) {
        return;
    }
    emittedFor_ += dt;
    // Fractions of a particle carry over between frames: at 30 per second and a step of 0.05 s the
    // debt is 1.5, so one is born and 0.5 is kept.
    emitDebt_ += EmissionRate * dt;
    const int due = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(due);
    Emit(due);
    // Tested after emitting, so the step that reaches Duration still gives birth to its share.
    if (!Looping && emittedFor_ >= Duration) {
        emitting_ = false;
    }
}

void ParticleSystem::Update() { Simulate(engine::Time::DeltaTime()); }

bool ParticleSystem::Prepare(const engine::WorldView& view) {
    discs_.clear();
    const engine::Vector2 shift = WorldSpace ? engine::Vector2{} : GetTransform().Position().XY();
    const float scale = GetTransform().LossyScale().x;
    for (const Particle& p : particles_) {
        const float t = Lifetime > 0.0F ? p.age / Lifetime : 1.0F;
        const engine::Vector2 at = view.ToScreen(p.position + shift);
        // Size follows age linearly: with the default 0.2 to 0.4, a particle at half its life
        // measures 0.3 before the object's scale. It is a diameter, hence the half in the radius
        // below.
        const float size = (StartSize + (EndSize - StartSize) * t) * scale;
        discs_.push_back(
            {at.x, at.y, 0.5F * size * view.PixelsPerUnit(), engine::Color::Lerp(StartColor, EndColor, t)});
    }
    return !discs_.empty();
}

void ParticleSystem::Draw(engine::Renderer& renderer) const {
    for (const Disc& d : discs_) {
        renderer.FillCircle(d.x, d.y, d.radius, d.color);
    }
}
