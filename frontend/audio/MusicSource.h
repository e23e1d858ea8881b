#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"

#include <vector>

namespace engine {
class AudioSource;
struct AudioClip;
} // namespace engine

// Music an object plays on a player borrowed from the music manager and kept for good, with
// fades on the toolkit's routines.
class MusicSource final : public engine::Component {
public:
    std::vector<const engine::AudioClip*> Clips;
    // Each new player takes the clip after the last one played (a player is borrowed once).
    bool PlaySequence = false;
    float Volume = 1.0F;
    bool PlayOnEnable = true;
    bool Loop = false;
    float FadeInTime = 0.0F;
    float FadeOutTime = 0.0F;

    void Play();
    void Stop();
    void Pause();

    engine::AudioSource* Source() const { return source.Get(); }
    bool IsPaused() const { return isPaused; }
    int LastPlayedClipIndex() const { return lastPlayedClipIndex; }

protected:
    void OnEnable() override;
    void Start() override;

private:
    static engine::Routine FadeIn(engine::Handle<engine::AudioSource> player, float fadeInTime, float volume);
    static engine::Routine FadeOut(engine::Handle<MusicSource> self, engine::Handle<engine::AudioSource> player,
                                   float fadeOutTime, float volume, bool pause);
    // The last call wins: a fade still running from an earlier one ends here.
    void EndFade();

    bool initialized = false;
    bool isPaused = false;
    int lastPlayedClipIndex = -1;
    engine::Handle<engine::AudioSource> source;
    engine::RoutineHandle fade;
};
