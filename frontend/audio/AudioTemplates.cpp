/*
 * Registers the player template and the two managers that use it, and connects sound cues to the
 * sound manager. Register must run before Instantiate, which looks the managers up by name and
 * skips a name it does not find.
 */
#include "frontend/audio/AudioTemplates.h"

#include "core/SoundCue.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/audio/AudioSource.h"
#include "frontend/audio/GameClips.h"
#include "frontend/audio/MusicManager.h"
#include "frontend/audio/SoundManager.h"

void AudioTemplates::Register() {
    GameClips::Register();
    SoundCue::Install(
        [](std::string_view clip, engine::Vector2 at) {
            // Cues carry a 2D point, so the sound is placed at z = 0.
            SoundManager::Play(clip, {at.x, at.y, 0.0F});
        },
        &SoundManager::PlayUI);
    const engine::Template& player = engine::TemplateRegistry::Register(
        Folder, PlayerName, [](engine::SceneObject& root) { root.AddComponent<engine::AudioSource>(); });
    // The lambda keeps a reference to the player template and runs at each instantiation, so that
    // template must stay alive in the registry.
    engine::TemplateRegistry::Register(Folder, SoundManagerName, [&player](engine::SceneObject& root) {
        root.AddComponent<SoundManager>()->AudioSourceSettings = &player;
    });
    engine::TemplateRegistry::Register(Folder, MusicManagerName, [&player](engine::SceneObject& root) {
        root.AddComponent<MusicManager>()->AudioSourceSettings = &player;
    });
}

void AudioTemplates::Instantiate(engine::SceneObject* parent) {
    for (const char* name : {SoundManagerName, MusicManagerName}) {
        if (const engine::Template* manager = engine::TemplateRegistry::Find(Folder, name)) {
            manager->Instantiate(parent);
        }
    }
}
