/*
 * Simulates voices as timestamps on the unscaled clock. Nothing ticks: Sounding works out a
 * voice's state from its start, length, pause and loop end whenever it is asked. Pausing records
 * the time, and resuming shifts the stored times by the pause's length. Ids missing from the map
 * are ignored by the controls and read as not playing, with zero volume and centred pan.
 */
#include "engine/audio/NullAudioBackend.h"

#include "engine/Time.h"
#include "engine/audio/AudioClip.h"

#include <cmath>

namespace engine {

double NullAudioBackend::Now() { return Time::UnscaledTimeSinceStart(); }

// A paused voice does not count as sounding, so the clean-up tests for the pause separately and
// keeps it for Resume.
VoiceId NullAudioBackend::Play(const AudioClip& clip, bool loop) {
    // Finished voices are forgotten here, so the map stays as small as what still sounds.
    std::erase_if(voices_,
                  [this](const auto& entry) { return !Sounding(entry.second) && entry.second.pausedAt < 0.0; });
    const VoiceId id = next_++;
    Voice voice;
    voice.length = clip.Length();
    voice.startedAt = Now();
    voice.loop = loop;
    voices_[id] = voice;
    ++started_;
    return id;
}

void NullAudioBackend::Stop(VoiceId voice) { voices_.erase(voice); }

void NullAudioBackend::Pause(VoiceId voice) {
    auto found = voices_.find(voice);
    // A second pause must not overwrite the first time, and an ended voice stays unpaused so that
    // the next Play can drop it.
    if (found != voices_.end() && found->second.pausedAt < 0.0 && Sounding(found->second)) {
        found->second.pausedAt = Now();
    }
}

void NullAudioBackend::Resume(VoiceId voice) {
    auto found = voices_.find(voice);
    if (found != voices_.end() && found->second.pausedAt >= 0.0) {
        const double paused = Now() - found->second.pausedAt;
        // A 2 s clip started at 10, paused at 11 and resumed at 15 gets start 14, so it ends at 16
        // with its remaining second intact.
        found->second.startedAt += paused;
        if (found->second.loopEnd >= 0.0) {
            found->second.loopEnd += paused;
        }
        found->second.pausedAt = -1.0;
    }
}

void NullAudioBackend::SetLoop(VoiceId voice, bool loop) {
    auto found = voices_.find(voice);
    if (found == voices_.end() || found->second.loop == loop) {
        return;
    }
    Voice& v = found->second;
    if (!loop) {
        // While paused, the playhead stands at the moment of the pause, so passes are counted up
        // to there.
        const double now = v.pausedAt >= 0.0 ? v.pausedAt : Now();
        // The pass under way is included: with length 2, start 10 and now 15, floor(2.5) + 1 = 3
        // passes, ending at 16.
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
    // A looping voice has no end time, but one of zero length never sounds.
    if (voice.loop) {
        return voice.length > 0.0;
    }
    const double end = voice.loopEnd >= 0.0 ? voice.loopEnd : voice.startedAt + voice.length;
    return now < end;
}

bool NullAudioBackend::IsPlaying(VoiceId voice) const {
    auto found = voices_.find(voice);
    return found != voices_.end() && Sounding(found->second);
}

void NullAudioBackend::SetGain(VoiceId voice, float volume, float pan) {
    auto found = voices_.find(voice);
    if (found != voices_.end()) {
        found->second.volume = volume;
        found->second.pan = pan;
    }
}

float NullAudioBackend::Volume(VoiceId voice) const {
    auto found = voices_.find(voice);
    return found != voices_.end() ? found->second.volume : 0.0F;
}

float NullAudioBackend::Pan(VoiceId voice) const {
    auto found = voices_.find(voice);
    return found != voices_.end() ? found->second.pan : 0.0F;
}

} // namespace engine
