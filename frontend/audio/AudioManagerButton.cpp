/*
 * Ties a toggle to one of two mute flags in the user store, in both directions. A click goes
 * through OnClick into a store change; a store change comes back through Init, which sets the
 * toggle. The subscription lasts from OnEnable to OnDisable, while the click listener is added
 * once in Awake.
 */
#include "frontend/audio/AudioManagerButton.h"

#include "core/UserDataStorage.h"
#include "engine/ui/Toggle.h"

void AudioManagerButton::Awake() {
    if (engine::Toggle* t = toggle.Get()) {
        t->OnValueChanged().AddListener([this](bool value) { OnClick(value); });
    }
}

void AudioManagerButton::OnEnable() {
    if (UserDataStorage::IsActive()) {
        UserDataStorage::Instance().Subscribe(this, [this] { Init(); });
    }
}

void AudioManagerButton::OnDisable() {
    // At shutdown the store may be gone already: nothing to leave then.
    if (UserDataStorage::IsActive()) {
        UserDataStorage::Instance().Unsubscribe(this);
    }
}

void AudioManagerButton::Init() {
    engine::Toggle* t = toggle.Get();
    if (t == nullptr || !UserDataStorage::IsActive()) {
        return;
    }
    const IUserData& user = UserDataStorage::Instance();
    // Setting the value without notifying keeps a refresh from calling OnClick and writing the
    // flag back to the store.
    t->SetIsOnWithoutNotify(isMusic ? user.IsMusicMute() : user.IsSoundMute());
}

void AudioManagerButton::OnClick(bool value) {
    if (isMusic) {
        SetMusic(value);
    } else {
        SetSound(value);
    }
}

void AudioManagerButton::SetMusic(bool value) {
    UserDataStorage::Change([value](UserDataImp& data) { data.SetIsMusicMute(value); });
}

void AudioManagerButton::SetSound(bool value) {
    UserDataStorage::Change([value](UserDataImp& data) { data.SetIsSoundMute(value); });
}
