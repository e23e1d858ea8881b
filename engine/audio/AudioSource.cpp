/*
 * Drives at most one backend voice from the source's settings and position. Play stores the voice
 * id, and later calls reach the backend only while it is non-zero; Stop, disabling and destruction
 * reset it. Volume, mute, blend and distance meet in ApplyGain, which the setters, Play and
 * LateUpdate call. A voice that ends by itself leaves its id here, so IsPlaying has to ask the
 * backend.
 */
#include "engine/audio/AudioSource.h"

#include "engine/Transform.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioSource::SetLoop(bool loop) {
    if (loop_ == loop) {
        return;
    }
    loop_ = loop;
    if (voice_ != 0) {
        AudioBackend::Active().SetLoop(voice_, loop);
    }
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    ApplyGain();
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0F, 1.0F);
    ApplyGain();
}

void AudioSource::SetSpatialBlend(float blend) {
    spatialBlend_ = std::clamp(blend, 0.0F, 1.0F);
    ApplyGain();
}

void AudioSource::Play() {
    AudioBackend& backend = AudioBackend::Active();
    if (voice_ != 0) {
        backend.Stop(voice_);
        voice_ = 0;
    }
    // The old voice is already stopped at this point, so playing without a clip leaves silence.
    if (clip_ == nullptr) {
        return;
    }
    // The id may be 0 when the sound is skipped; ApplyGain then updates just the stored values.
    voice_ = backend.Play(*clip_, loop_);
    ApplyGain();
}

void AudioSource::Pause() {
    if (voice_ != 0) {
        AudioBackend::Active().Pause(voice_);
    }
}

void AudioSource::UnPause() {
    if (voice_ != 0) {
        AudioBackend::Active().Resume(voice_);
    }
}

void AudioSource::Stop() {
    if (voice_ != 0) {
        AudioBackend::Active().Stop(voice_);
        voice_ = 0;
    }
}

bool AudioSource::IsPlaying() const { return voice_ != 0 && AudioBackend::Active().IsPlaying(voice_); }

void AudioSource::ApplyGain() {
    float attenuation = 1.0F;
    float pan = 0.0F;
    AudioListener* listener = AudioListener::Current();
    if (spatialBlend_ > 0.0F && listener != nullptr) {
        const Vector3 from = listener->GetTransform().Position();
        const Vector3 at = GetTransform().Position();
        const float dx = at.x - from.x;
        const float dy = at.y - from.y;
        const float distance = std::sqrt(dx * dx + dy * dy);
        // At distance 16 this is 1 - 14 / 28 = 0.5; a blend of 0.5 then softens the attenuation to
        // 0.75.
        const float heard = std::clamp(1.0F - (distance - MinDistance) / (MaxDistance - MinDistance), 0.0F, 1.0F);
        attenuation = 1.0F + (heard - 1.0F) * spatialBlend_;
        pan = std::clamp(dx / PanDistance, -1.0F, 1.0F) * spatialBlend_;
    }
    effectiveVolume_ = mute_ ? 0.0F : volume_ * attenuation;
    pan_ = pan;
    if (voice_ != 0) {
        AudioBackend::Active().SetGain(voice_, effectiveVolume_, pan_);
    }
}

void AudioSource::LateUpdate() {
    // Without a spatial part the gain does not depend on position, so the setters and Play
    // suffice.
    if (voice_ != 0 && spatialBlend_ > 0.0F) {
        ApplyGain();
    }
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

} // namespace engine
