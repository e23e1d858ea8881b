/*
 * A voice here is only a clock entry: Play stores its start time and length, and Sounding works
 * out from Now() whether it would still be heard, so nothing has to tick. Pause freezes that
 * reckoning and Resume moves the stored times past the gap. An id that is no longer listed makes a
 * call do nothing, or answer false or 0.
 */
#include "engine/audio/NullAudioBackend.h"

#include "engine/Time.h"
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

double NullAudioBackend::Now() { return Time::UnscaledTimeSinceStart(); }

NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId voice) {
    auto found = std::find_if(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
    return found != voices_.end() ? &*found : nullptr;
}

const NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId voice) const {
    auto found = std::find_if(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
    return found != voices_.end() ? &*found : nullptr;
}

VoiceId NullAudioBackend::Play(const AudioClip& clip, bool loop) {
    // Finished voices are forgotten here, so the list stays as short as what still sounds.
    std::erase_if(voices_, [this](const Voice& v) { return !Sounding(v) && v.pausedAt < 0.0; });
    Voice voice;
    voice.id = next_++;
    voice.length = clip.Length();
    voice.startedAt = Now();
    voice.loop = loop;
    voices_.push_back(voice);
    ++started_;
    return voice.id;
}

void NullAudioBackend::Stop(VoiceId voice) {
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void NullAudioBackend::Pause(VoiceId voice) {
    Voice* found = Find(voice);
    // An ended voice must not be marked paused: Play's clean-up spares paused voices, so the entry
    // would stay in the list.
    if (found != nullptr && found->pausedAt < 0.0 && Sounding(*found)) {
        found->pausedAt = Now();
    }
}

void NullAudioBackend::Resume(VoiceId voice) {
    Voice* found = Find(voice);
    if (found != nullptr && found->pausedAt >= 0.0) {
        const double paused = Now() - found->pausedAt;
        // Started at 10, paused at 12 and resumed at 15, the voice now counts as started at 13:
        // two seconds played, as at the pause.
        found->startedAt += paused;
        if (found->loopEnd >= 0.0) {
            found->loopEnd += paused;
        }
        found->pausedAt = -1.0;
    }
}

void NullAudioBackend::SetLoop(VoiceId voice, bool loop) {
    Voice* found = Find(voice);
    if (found == nullptr || found->loop == loop) {
        return;
    }
    Voice& v = *found;
    if (!loop) {
        // The pass under way sets the end: a 2 s clip started at 10 and asked at 15 is in its
        // third pass (floor(2.5) + 1), so it ends at 16. A paused voice is measured at its pause,
        // and Resume shifts this end later.
        const double now = v.pausedAt >= 0.0 ? v.pausedAt : Now();
        const double passes = v.length > 0.0 ? std::floor((now - v.startedAt) / v.length) + 1.0 : 0.0;
        v.loopEnd = v.startedAt + passes * v.length;
    } else {
        v.loopEnd = -1.0;
    }
    v.loop = loop;
}

bool NullAudioBackend::Sounding(const Voice& voice) const {
    if (voice.pausedAt >= 0.0) {
        return false;
    }
    const double now = Now();
    if (voice.loop) {
        // A looping clip without samples counts as ended at once.
        return voice.length > 0.0;
    }
    const double end = voice.loopEnd >= 0.0 ? voice.loopEnd : voice.startedAt + voice.length;
    return now < end;
}

bool NullAudioBackend::IsPlaying(VoiceId voice) const {
    const Voice* found = Find(voice);
    return found != nullptr && Sounding(*found);
}

void NullAudioBackend::SetGain(VoiceId voice, float volume, float pan) {
    if (Voice* found = Find(voice)) {
        found->volume = volume;
        found->pan = pan;
    }
}

float NullAudioBackend::Volume(VoiceId voice) const {
    const Voice* found = Find(voice);
    return found != nullptr ? found->volume : 0.0F;
}

float NullAudioBackend::Pan(VoiceId voice) const {
    const Voice* found = Find(voice);
    return found != nullptr ? found->pan : 0.0F;
}

} // namespace engine
