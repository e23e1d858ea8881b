#pragma once

#include "engine/Math.h"
#include "engine/world/WorldRenderer.h"

#include <cstdint>
#include <vector>

// A CPU particle system drawn as soft discs in the world. Particles are born at the object's
// position (within `SpawnRadius`) at `EmissionRate` per second while emitting, plus a `Burst` at
// each Play; each lives `Lifetime` seconds, moves at `StartSpeed` in a random direction, grows
// from `StartSize` to `EndSize` and fades from `StartColor` to `EndColor`. The lifetime model runs
// on the frame time whatever the renderer, so IsAlive means the same headless.
class ParticleSystem : public engine::WorldRenderer {
public:
    float EmissionRate = 30.0F;
    int Burst = 0;
    float Lifetime = 0.5F;
    float StartSize = 0.2F;
    float EndSize = 0.4F;
    float StartSpeed = 0.5F;
    float SpawnRadius = 0.05F;
    engine::Color StartColor{1.0F, 1.0F, 1.0F, 1.0F};
    engine::Color EndColor{1.0F, 1.0F, 1.0F, 0.0F};
    // Keeps emitting until stopped; otherwise emits for `Duration` seconds after Play.
    bool Looping = true;
    float Duration = 0.2F;
    // Particles stay where they were born (they do not follow a moving object).
    bool WorldSpace = true;
    std::size_t MaxParticles = 64;

    void Play();
    // Stops emitting; living particles run out.
    void Stop();
    void Clear();
    bool IsEmitting() const { return emitting_; }
    std::size_t ParticleCount() const { return particles_.size(); }
    // Emitting, or a particle of this system or of a system below its object lives.
    bool IsAlive() const;
    // Advances the model by dt seconds (the frame step calls it with the frame time).
    void Simulate(float dt);

    bool Prepare(const engine::WorldView& view) override;
    void Draw(engine::Renderer& renderer) const override;

protected:
    void Update() override;

private:
    struct Particle {
        engine::Vector2 position;
        engine::Vector2 velocity;
        float age = 0.0F;
    };
    struct Disc {
        float x, y, radius;
        engine::Color color;
    };

    void Emit(int count);

    std::vector<Particle> particles_;
    std::vector<Disc> discs_;
    float emitDebt_ = 0.0F;
    float emittedFor_ = 0.0F;
    bool emitting_ = false;
    bool reserved_ = false;
};
