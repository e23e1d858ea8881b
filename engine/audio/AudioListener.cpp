/*
 * Keeps the current listener in one shared handle: enabling overwrites it, disabling empties it.
 */
#include "engine/audio/AudioListener.h"

namespace engine {

namespace {

Handle<AudioListener>& CurrentSlot() {
    static Handle<AudioListener> current;
    return current;
}

} // namespace

AudioListener* AudioListener::Current() { return CurrentSlot().Get(); }

void AudioListener::OnEnable() { CurrentSlot() = this; }

void AudioListener::OnDisable() {
    // A listener already replaced by a later one must not clear its successor.
    if (CurrentSlot().Get() == this) {
        CurrentSlot().Reset();
    }
}

} // namespace engine
