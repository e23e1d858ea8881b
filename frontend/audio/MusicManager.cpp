/*
 * Lends pooled music players through static calls that go to the manager found in the current
 * scene, and quietly does nothing when there is none.
 */
#include "frontend/audio/MusicManager.h"

#include "core/IUserData.h"
#include "engine/Scene.h"

MusicManager* MusicManager::Instance() {
    static engine::Handle<MusicManager> instance;
    // A cached manager whose object is already marked destroyed is passed over, and the current
    // scene is searched again.
    if (MusicManager* cached = instance.Get(); cached != nullptr && !cached->GetSceneObject().IsDestroyed()) {
        return cached;
    }
    MusicManager* found = engine::Scene::Current().FindObjectOfType<MusicManager>();
    if (found != nullptr) {
        found->Initialize();
    }
    instance = found;
    return found;
}

engine::AudioSource* MusicManager::GetSource() {
    MusicManager* manager = Instance();
    return manager != nullptr ? manager->Helper()->GetSource() : nullptr;
}

void MusicManager::ReturnSource(engine::AudioSource* source) {
    if (MusicManager* manager = Instance()) {
        manager->Helper()->ReturnSource(source);
    }
}

bool MusicManager::ReadMute(const IUserData& user) const { return user.IsMusicMute(); }
