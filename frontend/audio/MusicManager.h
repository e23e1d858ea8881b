#pragma once

#include "frontend/audio/AudioManagerBase.h"

// The pool of music players, muted by the user's IsMusicMute.
class MusicManager final : public AudioManagerBase {
public:
    // The manager of the scene, found and initialised on first use; null when the scene has none.
    static MusicManager* Instance();
    static engine::AudioSource* GetSource();
    static void ReturnSource(engine::AudioSource* source);

protected:
    bool ReadMute(const IUserData& user) const override;
};
