#pragma once

#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Builds a clip from layered voices: oscillators and noise with pitch sweeps and envelopes.
// The same calls give the same samples on every run (the noise has its own seeded generator).
class ClipSynth {
public:
    enum class Wave { Sine, Square, Triangle, Saw, Noise };

    // Attack up to full level, then an exponential decay (per second), cut to silence over the
    // last few milliseconds of the voice so it never clicks.
    struct Envelope {
        float attack = 0.005F;
        float decay = 0.0F;
    };

    // A voice: `wave` from `start` for `length` seconds, its frequency sliding exponentially from
    // `from` to `to` Hz (for noise: the rate at which a new random level is taken), at `gain`.
    struct Voice {
        Wave wave = Wave::Sine;
        float start = 0.0F;
        float length = 0.1F;
        float from = 440.0F;
        float to = 440.0F;
        float gain = 0.5F;
        Envelope envelope;
    };

    explicit ClipSynth(float seconds, int sampleRate = AudioClip::DefaultSampleRate, std::uint32_t seed = 1);

    ClipSynth& Add(const Voice& voice);
    // A note of a musical pattern: MIDI note number, start and length in seconds.
    ClipSynth& Note(Wave wave, int midiNote, float start, float length, float gain, Envelope envelope);

    // The mix, clamped to full scale, as a clip of that name.
    AudioClip Build(std::string name) const;

    static float MidiToHz(int midiNote);

private:
    int sampleRate_;
    std::uint32_t noiseState_;
    std::vector<float> mix_;
};

} // namespace engine
