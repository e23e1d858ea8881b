/*
 * Writes a trace event for a sound or music source, doing nothing while the trace is closed.
 */
#include "frontend/audio/AudioTrace.h"

#include "engine/Trace.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace {

void Write(const char* event, const engine::AudioSource& source) {
    if (!engine::Trace::IsOpen()) {
        return;
    }
    // A source without a clip gives an empty name, and a blend above zero counts as 3D, so 0.5
    // does too.
    engine::Trace::Write(event, {{"clip", source.Clip() != nullptr ? source.Clip()->name : std::string()},
                                 {"mode", source.SpatialBlend() > 0.0F ? "3D" : "2D"},
                                 {"muted", source.Mute()}});
}

} // namespace

void AudioTrace::Sound(const engine::AudioSource& source) { Write("sound", source); }

void AudioTrace::Music(const engine::AudioSource& source) { Write("music", source); }
