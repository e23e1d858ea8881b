/*
 * Plays registered clips as one-shot sounds on pooled players, and lends such players to other
 * code. World and interface sounds share one path: find the clip, borrow a player, set it up,
 * start it and hand it straight back. An unknown clip name or a scene without a manager gives
 * silence, not an error.
 */
#include "frontend/audio/SoundManager.h"

#include "core/IUserData.h"
#include "engine/Scene.h"
#include "engine/audio/AudioClipRegistry.h"
#include "engine/audio/AudioSource.h"
#include "frontend/audio/AudioTrace.h"

SoundManager* SoundManager::Instance() {
    static engine::Handle<SoundManager> instance;
    if (SoundManager* cached = instance.Get(); cached != nullptr && !cached->GetSceneObject().IsDestroyed()) {
        return cached;
    }
    SoundManager* found = engine::Scene::Current().FindObjectOfType<SoundManager>();
    if (found != nullptr) {
        found->Initialize();
    }
    instance = found;
    return found;
}

engine::AudioSource* SoundManager::GetSource() {
    SoundManager* manager = Instance();
    return manager != nullptr ? manager->Helper()->GetSource() : nullptr;
}

void SoundManager::ReturnSource(engine::AudioSource* source) {
    if (SoundManager* manager = Instance()) {
        manager->Helper()->ReturnSource(source);
    }
}

namespace {

void PlayOnce(std::string_view name, const engine::Vector3* position) {
    // Looked up before borrowing, so an unknown name takes no player from the pool.
    const engine::AudioClip* clip = engine::AudioClipRegistry::Shared().Find(name);
    if (clip == nullptr) {
        return;
    }
    engine::AudioSource* source = SoundManager::GetSource();
    if (source == nullptr) {
        return;
    }
    if (position != nullptr) {
        source->GetTransform().SetPosition(*position);
    }
    source->SetClip(clip);
    // Set on each use, since the same player may serve a world sound (1) and later an interface
    // sound (0).
    source->SetSpatialBlend(position != nullptr ? 1.0F : 0.0F);
    source->Play();
    AudioTrace::Sound(*source);
    SoundManager::ReturnSource(source);
}

} // namespace

void SoundManager::Play(std::string_view clip, engine::Vector3 position) { PlayOnce(clip, &position); }

void SoundManager::PlayUI(std::string_view clip) { PlayOnce(clip, nullptr); }

bool SoundManager::ReadMute(const IUserData& user) const { return user.IsSoundMute(); }
