/*
 * Plays a particle system on enabling and polls it from a coroutine, notifying the listeners once
 * when it is no longer alive. The first check comes one interval after the start, so even an empty
 * effect lasts that long.
 */
#include "weapons/effects/ParticleEffectTimeChecker.h"

#include "weapons/effects/ParticleSystem.h"

void ParticleEffectTimeChecker::OnEnable() {
    ParticleSystem* system = ps.Get();
    if (system == nullptr) {
        system = GetComponent<ParticleSystem>();
    }
    if (system != nullptr) {
        StartRoutine(CheckLifeTime(system));
    }
}

engine::Routine ParticleEffectTimeChecker::CheckLifeTime(ParticleSystem* system) {
    // The routine sleeps between checks and the system may be destroyed meanwhile, so it is
    // watched through a handle; a lost system counts as finished and the listeners still run.
    engine::Handle<ParticleSystem> watched(system);
    system->Play();
    while (true) {
        co_await engine::WaitForSeconds{CheckInterval};
        if (!watched.IsValid() || !watched->IsAlive()) {
            break;
        }
    }
    OnCompleate.Notify();
}
