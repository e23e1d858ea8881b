/*
 * Holds the process's active backend as an unowned pointer, null at start; while it is null,
 * Active() returns one long-lived null backend instead.
 */
#include "engine/audio/AudioBackend.h"

#include "engine/audio/NullAudioBackend.h"

namespace engine {

namespace {

AudioBackend*& ActiveSlot() {
    static AudioBackend* active = nullptr;
    return active;
}

} // namespace

AudioBackend& AudioBackend::Active() {
    static NullAudioBackend fallback;
    AudioBackend* active = ActiveSlot();
    return active != nullptr ? *active : fallback;
}

void AudioBackend::SetActive(AudioBackend* backend) { ActiveSlot() = backend; }

} // namespace engine
