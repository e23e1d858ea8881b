#pragma once

#include "engine/Math.h"
#include "frontend/audio/AudioManagerBase.h"

#include <string_view>

// The pool of sound-effect players, muted by the user's IsSoundMute.
class SoundManager final : public AudioManagerBase {
public:
    // The manager of the scene, found and initialised on first use; null when the scene has none.
    static SoundManager* Instance();
    static engine::AudioSource* GetSource();
    static void ReturnSource(engine::AudioSource* source);

    // Plays a registered clip once at a world position, heard from there (a shot, a hit).
    static void Play(std::string_view clip, engine::Vector3 position);
    // Plays a registered clip once as an interface sound.
    static void PlayUI(std::string_view clip);

protected:
    bool ReadMute(const IUserData& user) const override;
};
