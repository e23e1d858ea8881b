#pragma once

#include "engine/audio/AudioBackend.h"

#include <vector>

namespace engine {

// Plays nothing: the backend of headless runs and tests. A voice "plays" for its clip's length
// on the game clock (unscaled game time), so "is playing" means what it means with sound.
class NullAudioBackend final : public AudioBackend {
public:
    VoiceId Play(const AudioClip& clip, bool loop) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void SetLoop(VoiceId voice, bool loop) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetGain(VoiceId voice, float volume, float pan) override;
    float Volume(VoiceId voice) const override;
    float Pan(VoiceId voice) const override;

    // Voices started so far (tests).
    int Started() const { return started_; }

private:
    struct Voice {
        VoiceId id = 0;
        double length = 0.0;
        double startedAt = 0.0; // game time at which the clip's start would have sounded
        double pausedAt = -1.0; // game time of the pause, or < 0
        double loopEnd = -1.0;  // when looping was turned off: the end of that pass
        bool loop = false;
        float volume = 1.0F;
        float pan = 0.0F;
    };

    static double Now();
    bool Sounding(const Voice& voice) const;
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;

    // The voices that may still sound, in a list whose memory is kept, so that a play allocates
    // nothing once it has held as many voices as ever sound together.
    std::vector<Voice> voices_;
    VoiceId next_ = 1;
    int started_ = 0;
};

} // namespace engine
