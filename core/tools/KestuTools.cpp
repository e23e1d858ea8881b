#include "core/tools/KestuTools.h"

#include <cstdint>

#include "engine/Scene.h"

engine::Handle<KestuTools> KestuTools::instance;

KestuTools& KestuTools::Instance() {
    if (KestuTools* cached = instance.Get(); cached != nullptr && !cached->GetSceneObject().IsDestroyed()) {
        return *cached;
    }
    engine::Scene& scene = engine::Scene::Current();
    KestuTools* found = scene.FindObjectOfType<KestuTools>();
    if (found == nullptr) {
        found = scene.CreateObject("KestuTools")->AddComponent<KestuTools>();
    }
    instance = found;
    return *found;
}

engine::RoutineHandle KestuTools::RunRoutine(engine::Routine routine) {
    return Instance().StartRoutine(std::move(routine));
}

void KestuTools::EndRoutine(const engine::RoutineHandle& handle) {
    // A handle names its routine wherever it runs, so stopping needs no host.
    engine::Scene::Current().Routines().Stop(handle);
}

int KestuTools::CreateLayerMask(bool exclude, std::initializer_list<int> layers) {
    std::uint32_t mask = 0;
    for (const int layer : layers) {
        // Masking with 31 is the modulo 32 that keeps negative layers on a valid bit.
        mask |= 1U << (static_cast<std::uint32_t>(layer) & 31U);
    }
    if (exclude) {
        mask = ~mask;
    }
    return static_cast<int>(mask);
}
