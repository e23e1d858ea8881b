#pragma once

#include <cstdint>

namespace engine {

struct AudioClip;

// One playing sound of a backend; 0 is none.
using VoiceId = std::uint32_t;

// Where audio sources play their clips. A voice plays one clip once or looping; it ends by
// itself, by Stop, or when a looping voice is told to stop looping and finishes its pass.
// Main thread only.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Starts the clip; 0 when it cannot be played now (no free channel): the sound is skipped.
    virtual VoiceId Play(const AudioClip& clip, bool loop) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    // Turning looping off lets the current pass finish.
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
    // Sounding now: false once ended or stopped, and while paused.
    virtual bool IsPlaying(VoiceId voice) const = 0;
    // Volume 0..1 (mute and distance already applied); pan -1 (left) .. 1 (right).
    virtual void SetGain(VoiceId voice, float volume, float pan) = 0;
    // The gain a voice was last given (tests and traces).
    virtual float Volume(VoiceId voice) const = 0;
    virtual float Pan(VoiceId voice) const = 0;

    // The backend the sources play through (a shared null backend when none is set).
    static AudioBackend& Active();
    // Makes `backend` the active one (null: back to the null backend). The caller keeps it alive.
    static void SetActive(AudioBackend* backend);
};

} // namespace engine
