/*
 * Builds the player pool once and ties it to the user store: a store change runs ProcessModel,
 * which calls back into FillState to copy the mute flag to the players.
 */
#include "frontend/audio/AudioManagerBase.h"

#include "core/UserDataStorage.h"
#include "engine/audio/AudioSource.h"

void AudioManagerBase::Initialize() {
    if (audioManagerHelper) {
        return;
    }
    audioManagerHelper =
        std::make_unique<AudioManagerHelper>(GetSceneObject(), AudioSourceSettings, [this] { FillState(); });
    // The helper must exist by now, because subscribing runs the callback at once.
    if (UserDataStorage::IsActive()) {
        UserDataStorage::Instance().Subscribe(this, [this] { audioManagerHelper->ProcessModel(); });
    }
}

void AudioManagerBase::OnDestroy() {
    if (audioManagerHelper && UserDataStorage::IsActive()) {
        UserDataStorage::Instance().Unsubscribe(this);
    }
}

void AudioManagerBase::FillState() {
    audioManagerHelper->IsMute = ReadMute(UserDataStorage::Instance());
    for (engine::AudioSource* player : audioManagerHelper->Players()) {
        player->SetMute(audioManagerHelper->IsMute);
    }
}
