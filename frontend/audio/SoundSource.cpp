/*
 * Plays one clip in two ways. The held way borrows a player, hangs it under this object so that
 * the sound moves along, and keeps it through Stop until ReturnSource gives it back. The one-shot
 * way sets the player at the object's present position and returns it at once, so nothing here can
 * stop it afterwards.
 */
#include "frontend/audio/SoundSource.h"

#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/audio/AudioSource.h"
#include "frontend/audio/AudioTrace.h"
#include "frontend/audio/SoundManager.h"

void SoundSource::Play() {
    if (Clip == nullptr) {
        return;
    }
    // A held player is played again: borrowing a second one would leave the first playing,
    // a looping one for ever, with nothing left to stop it.
    engine::AudioSource* player = source.Get();
    if (player == nullptr) {
        player = SoundManager::GetSource();
        if (player == nullptr) {
            return;
        }
        source = player;
    }
    player->GetSceneObject().SetParent(&GetSceneObject(), false);
    player->GetTransform().SetLocalPosition({0.0F, 0.0F, 0.0F});
    player->SetClip(Clip);
    player->SetLoop(Loop);
    player->SetSpatialBlend(UISound ? 0.0F : 1.0F);
    player->Play();
    AudioTrace::Sound(*player);
}

void SoundSource::PlayOnce() {
    if (Clip == nullptr) {
        return;
    }
    engine::AudioSource* player = SoundManager::GetSource();
    if (player == nullptr) {
        return;
    }
    player->GetTransform().SetPosition(GetTransform().Position());
    player->SetClip(Clip);
    player->SetSpatialBlend(UISound ? 0.0F : 1.0F);
    player->Play();
    AudioTrace::Sound(*player);
    SoundManager::ReturnSource(player);
}

void SoundSource::Stop() {
    if (engine::AudioSource* player = source.Get()) {
        player->Stop();
    }
}

void SoundSource::ReturnSource() {
    engine::AudioSource* player = source.Get();
    if (player == nullptr) {
        return;
    }
    // Cleared before the player goes back: PlayOnce does not set the loop flag, and a player still
    // looping would repeat its one-shot.
    player->SetLoop(false);
    SoundManager::ReturnSource(player);
    source.Reset();
}

void SoundSource::Start() {
    initialized = true;
    if (PlayOnceOnEnable) {
        PlayOnce();
    }
}

void SoundSource::OnEnable() {
    // Start plays the first time, and a player still held suppresses the one-shot.
    if (initialized && PlayOnceOnEnable && !source) {
        PlayOnce();
    }
}
