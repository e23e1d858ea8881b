/*
 * Synthesises sounds by summing voices into one float buffer whose length is fixed at
 * construction. Add lays waveform times envelope times gain over what is already there, Note hands
 * it a fixed-pitch voice, and Build rounds the sum to 16-bit samples. Overlapping voices may
 * exceed full scale until Build clamps them. The noise state carries on from one noise voice to
 * the next, so the order of Add calls shapes the noise.
 */
#include "engine/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace engine {

namespace {

constexpr float TailSeconds = 0.004F;

// One cycle spans one unit of phase and only the fraction counts: a triangle gives -1 at 0, 0 at
// 0.25 and 1 at 0.5.
float Oscillator(ClipSynth::Wave wave, double phase) {
    const double unit = phase - std::floor(phase);
    switch (wave) {
    case ClipSynth::Wave::Sine:
        return static_cast<float>(std::sin(2.0 * std::numbers::pi * unit));
    case ClipSynth::Wave::Square:
        return unit < 0.5 ? 1.0F : -1.0F;
    case ClipSynth::Wave::Triangle:
        return static_cast<float>(unit < 0.5 ? 4.0 * unit - 1.0 : 3.0 - 4.0 * unit);
    case ClipSynth::Wave::Saw:
        return static_cast<float>(2.0 * unit - 1.0);
    case ClipSynth::Wave::Noise:
        break;
    }
    return 0.0F;
}

} // namespace

// Seeds 0 and 1 give the same noise. A negative duration gives an empty mix.
ClipSynth::ClipSynth(float seconds, int sampleRate, std::uint32_t seed)
    : sampleRate_(sampleRate),
      noiseState_(seed == 0 ? 1U : seed),
      mix_(static_cast<std::size_t>(std::max(0.0F, seconds) * static_cast<float>(sampleRate)), 0.0F) {}

ClipSynth& ClipSynth::Add(const Voice& voice) {
    const auto rate = static_cast<double>(sampleRate_);
    const auto first = static_cast<std::size_t>(std::max(0.0F, voice.start) * static_cast<float>(rate));
    const auto count = static_cast<std::size_t>(std::max(0.0F, voice.length) * static_cast<float>(rate));
    // A slide needs two positive frequencies; otherwise the ratio of 1 holds the pitch at `from`.
    const double ratio = voice.from > 0.0F && voice.to > 0.0F ? static_cast<double>(voice.to) / voice.from : 1.0;
    double phase = 0.0;
    float held = 0.0F;
    for (std::size_t i = 0; i < count && first + i < mix_.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double progress = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0.0;
        // Equal times multiply the pitch by equal factors: from 200 to 800 Hz, the midpoint is 200
        // * 4^0.5 = 400 Hz.
        const double frequency = voice.from * std::pow(ratio, progress);
        const double previous = phase;
        // Summing the steps keeps the waveform continuous while the frequency changes.
        phase += frequency / rate;
        float sample = 0.0F;
        if (voice.wave == Wave::Noise) {
            // A new level each time the phase passes a whole number: the rate colours the noise.
            if (i == 0 || std::floor(phase) != std::floor(previous)) {
                noiseState_ = noiseState_ * 1664525U + 1013904223U;
                // The upper 24 bits of the state map to -1 up to just below 1.
                held = static_cast<float>(noiseState_ >> 8U) / static_cast<float>(1U << 23U) - 1.0F;
            }
            sample = held;
        } else {
            sample = Oscillator(voice.wave, phase);
        }
        float level =
            voice.envelope.attack > 0.0F ? std::min(1.0F, static_cast<float>(t) / voice.envelope.attack) : 1.0F;
        level *= std::exp(-voice.envelope.decay * static_cast<float>(t));
        // Time left in the voice: 0 at its last sample, which is therefore silent.
        const auto left = static_cast<float>(static_cast<double>(count - 1 - i) / rate);
        if (left < TailSeconds) {
            level *= std::max(0.0F, left / TailSeconds);
        }
        mix_[first + i] += sample * level * voice.gain;
    }
    return *this;
}

ClipSynth& ClipSynth::Note(Wave wave, int midiNote, float start, float length, float gain, Envelope envelope) {
    const float hz = MidiToHz(midiNote);
    return Add({wave, start, length, hz, hz, gain, envelope});
}

AudioClip ClipSynth::Build(std::string name) const {
    AudioClip clip;
    clip.name = std::move(name);
    clip.sampleRate = sampleRate_;
    clip.samples.reserve(mix_.size());
    for (float value : mix_) {
        const float clamped = std::clamp(value, -1.0F, 1.0F);
        clip.samples.push_back(static_cast<std::int16_t>(std::lround(clamped * 32767.0F)));
    }
    return clip;
}

// Note 69 is 440 Hz and twelve notes double it, so note 81 is 880 Hz.
float ClipSynth::MidiToHz(int midiNote) { return 440.0F * std::pow(2.0F, static_cast<float>(midiNote - 69) / 12.0F); }

} // namespace engine
