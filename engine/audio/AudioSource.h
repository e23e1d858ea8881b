#pragma once

#include "engine/Component.h"
#include "engine/audio/AudioBackend.h"

namespace engine {

struct AudioClip;

// Plays a clip through the active backend. Spatial blend 0 is an interface sound, centred and at
// full level; blend 1 is heard from the object's place: panned by its x offset from the listener
// and quieter with distance. A source plays one voice at a time; disabling it stops it.
class AudioSource final : public Component {
public:
    // Beyond this x offset from the listener a positional sound is fully on one side.
    static constexpr float PanDistance = 16.0F;
    // Full level up to MinDistance, silent from MaxDistance, linear in between.
    static constexpr float MinDistance = 2.0F;
    static constexpr float MaxDistance = 30.0F;

    const AudioClip* Clip() const { return clip_; }
    void SetClip(const AudioClip* clip) { clip_ = clip; }
    bool Loop() const { return loop_; }
    void SetLoop(bool loop);
    bool Mute() const { return mute_; }
    void SetMute(bool mute);
    float Volume() const { return volume_; }
    void SetVolume(float volume);
    float SpatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float blend);

    // Starts the clip from its beginning (a playing or paused voice is stopped first).
    void Play();
    void Pause();
    void UnPause();
    void Stop();
    bool IsPlaying() const;

    // What the backend was last given: 0 while muted.
    float EffectiveVolume() const { return effectiveVolume_; }
    float Pan() const { return pan_; }

protected:
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ApplyGain();

    const AudioClip* clip_ = nullptr;
    VoiceId voice_ = 0;
    bool loop_ = false;
    bool mute_ = false;
    float volume_ = 1.0F;
    float spatialBlend_ = 0.0F;
    float effectiveVolume_ = 0.0F;
    float pan_ = 0.0F;
};

} // namespace engine
