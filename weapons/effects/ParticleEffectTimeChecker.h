#pragma once

#include "core/ListenerList.h"
#include "engine/Component.h"
#include "engine/Handle.h"

class ParticleSystem;

// Tells when a pooled particle effect has finished: each time its object is enabled it plays the
// system, then checks every CheckInterval seconds whether the system or a child still shows
// particles and runs OnCompleate once none does. Effect templates return themselves to the
// scene-object pool from OnCompleate; nothing else ends a pooled effect.
class ParticleEffectTimeChecker : public engine::Component {
public:
    static constexpr float CheckInterval = 0.5F;

    ListenerList OnCompleate;
    // The system watched; the one on the same object when not set.
    engine::Handle<ParticleSystem> ps;

protected:
    void OnEnable() override;

private:
    engine::Routine CheckLifeTime(ParticleSystem* system);
};
