/*
 * Synthesises the game's clips in code and puts them into the shared clip registry by name.
 * Effects go through Short, which takes a list of voices with times in seconds; the two music
 * pieces go through Music, which turns notes on a step grid into seconds. Both fill a synth of
 * their own and end in Put, so no state passes from one clip to the next.
 */
#include "frontend/audio/GameClips.h"

#include "engine/audio/AudioClipRegistry.h"
#include "engine/audio/ClipSynth.h"

#include <string>

namespace {

using engine::ClipSynth;
using Wave = engine::ClipSynth::Wave;

// The last step of both builders: Build turns the voices added so far into a clip, so every voice
// must be added before this call.
void Put(ClipSynth& synth, std::string_view name) {
    engine::AudioClipRegistry::Shared().Register(synth.Build(std::string(name)));
}

// Effects with a Noise voice each pass a seed of their own, while the purely tonal ones keep the
// default. In the calls below, a voice's second and third values add up to no more than `seconds`:
// the last Dialog voice has 0.12 + 0.18 = 0.3.
void Short(std::string_view name, float seconds, std::initializer_list<ClipSynth::Voice> voices,
           std::uint32_t seed = 1) {
    ClipSynth synth(seconds, engine::AudioClip::DefaultSampleRate, seed);
    for (const ClipSynth::Voice& voice : voices) {
        synth.Add(voice);
    }
    Put(synth, name);
}

// A note pattern on a grid of steps: {step, MIDI note, steps held}.
struct PatternNote {
    // Counted from 0, so the start time is step * stepSeconds.
    int step;
    int note;
    // step + steps should not pass the length of the grid: on 32 steps, {28, 60, 4} ends exactly
    // with the piece.
    int steps;
};

// The grid sets both the length and the tempo. With 32 steps of 0.25 s the piece lasts 8 s, and
// the bass note {8, 41, 8} starts at 2 s and is held for 2 s. Changing stepSeconds rescales the
// notes and the spacing of the beats together, but not the length of a drum hit.
void Music(std::string_view name, float stepSeconds, int steps, Wave lead, std::initializer_list<PatternNote> melody,
           std::initializer_list<PatternNote> bass, bool drums) {
    const float seconds = stepSeconds * static_cast<float>(steps);
    ClipSynth synth(seconds, engine::AudioClip::DefaultSampleRate, 11);
    for (const PatternNote& n : melody) {
        synth.Note(lead, n.note, stepSeconds * static_cast<float>(n.step), stepSeconds * static_cast<float>(n.steps),
                   0.16F, {0.01F, 2.5F});
    }
    // The bass is always a triangle wave, whatever wave the lead uses.
    for (const PatternNote& n : bass) {
        synth.Note(Wave::Triangle, n.note, stepSeconds * static_cast<float>(n.step),
                   stepSeconds * static_cast<float>(n.steps), 0.28F, {0.01F, 1.0F});
    }
    if (drums) {
        // One beat spans four steps: a falling sine on the first and a noise hit two steps later.
        // With 32 steps of 0.15 s the last pair falls on steps 28 and 30, at 4.2 s and 4.5 s of
        // 4.8 s. A step count that is a multiple of four keeps every hit inside the piece.
        for (int step = 0; step < steps; step += 4) {
            const float at = stepSeconds * static_cast<float>(step);
            synth.Add({Wave::Sine, at, 0.18F, 150.0F, 45.0F, 0.45F, {0.002F, 14.0F}});
            synth.Add({Wave::Noise, at + stepSeconds * 2.0F, 0.08F, 9000.0F, 6000.0F, 0.10F, {0.001F, 40.0F}});
        }
    }
    Put(synth, name);
}

} // namespace

void GameClips::Register() {
    auto& registry = engine::AudioClipRegistry::Shared();
    // One clip stands for the whole set, so a repeated call returns before synthesising anything
    // again.
    if (registry.Find(MenuMusic) != nullptr) {
        return;
    }
    Short(ButtonClick, 0.06F, {{Wave::Square, 0.0F, 0.05F, 1800.0F, 900.0F, 0.25F, {0.001F, 60.0F}}});
    // The second tone starts at 0.045 s, just after the first ends at 0.04 s, and is a fifth
    // higher (1350 / 900 = 1.5).
    Short(ToggleClick, 0.1F,
          {{Wave::Triangle, 0.0F, 0.04F, 900.0F, 900.0F, 0.35F, {0.001F, 40.0F}},
           {Wave::Triangle, 0.045F, 0.05F, 1350.0F, 1350.0F, 0.35F, {0.001F, 40.0F}}});
    // The same rising fifth (990 / 660 = 1.5), but here the tones overlap from 0.12 s to 0.14 s.
    Short(Dialog, 0.3F,
          {{Wave::Sine, 0.0F, 0.14F, 660.0F, 660.0F, 0.35F, {0.005F, 12.0F}},
           {Wave::Sine, 0.12F, 0.18F, 990.0F, 990.0F, 0.3F, {0.005F, 10.0F}}});
    Short(ShotMachineGun, 0.09F,
          {{Wave::Noise, 0.0F, 0.09F, 7000.0F, 2500.0F, 0.5F, {0.001F, 45.0F}},
           {Wave::Square, 0.0F, 0.05F, 240.0F, 90.0F, 0.2F, {0.001F, 50.0F}}},
          2);
    Short(ShotFlamethrower, 0.8F, {{Wave::Noise, 0.0F, 0.8F, 1400.0F, 1400.0F, 0.35F, {0.0F, 0.0F}}}, 3);
    Short(ShotRocket, 0.6F,
          {{Wave::Noise, 0.0F, 0.6F, 900.0F, 300.0F, 0.45F, {0.02F, 4.0F}},
           {Wave::Saw, 0.0F, 0.4F, 200.0F, 70.0F, 0.15F, {0.01F, 6.0F}}},
          4);
    Short(ShotSniper, 0.35F,
          {{Wave::Noise, 0.0F, 0.12F, 11000.0F, 4000.0F, 0.6F, {0.0005F, 30.0F}},
           {Wave::Sine, 0.0F, 0.35F, 1600.0F, 400.0F, 0.25F, {0.001F, 9.0F}}},
          5);
    Short(ShotAcid, 0.3F,
          {{Wave::Sine, 0.0F, 0.3F, 300.0F, 900.0F, 0.3F, {0.01F, 6.0F}},
           {Wave::Noise, 0.05F, 0.2F, 2500.0F, 2500.0F, 0.15F, {0.01F, 10.0F}}},
          6);
    // Three equal bursts start 0.12 s apart and take 0.1 s each, which leaves a gap of 0.02 s
    // between them.
    Short(ShotSalvo, 0.4F,
          {{Wave::Noise, 0.0F, 0.1F, 5000.0F, 1500.0F, 0.4F, {0.001F, 30.0F}},
           {Wave::Noise, 0.12F, 0.1F, 5000.0F, 1500.0F, 0.4F, {0.001F, 30.0F}},
           {Wave::Noise, 0.24F, 0.1F, 5000.0F, 1500.0F, 0.4F, {0.001F, 30.0F}}},
          7);
    Short(ShotTurret, 0.12F,
          {{Wave::Square, 0.0F, 0.1F, 520.0F, 180.0F, 0.25F, {0.001F, 30.0F}},
           {Wave::Noise, 0.0F, 0.08F, 6000.0F, 3000.0F, 0.3F, {0.001F, 40.0F}}},
          8);
    Short(Explosion, 1.0F,
          {{Wave::Noise, 0.0F, 1.0F, 2200.0F, 120.0F, 0.7F, {0.002F, 4.5F}},
           {Wave::Sine, 0.0F, 0.6F, 90.0F, 35.0F, 0.5F, {0.002F, 5.0F}}},
          9);
    // The sine stays an octave above the square, and both pitches double over the clip.
    Short(AbilityToughBody, 0.5F,
          {{Wave::Square, 0.0F, 0.5F, 110.0F, 220.0F, 0.2F, {0.01F, 3.0F}},
           {Wave::Sine, 0.0F, 0.5F, 220.0F, 440.0F, 0.25F, {0.01F, 3.0F}}});
    Short(AbilityTurbo, 0.6F, {{Wave::Saw, 0.0F, 0.6F, 200.0F, 1200.0F, 0.22F, {0.01F, 2.0F}}});
    Short(AbilityInvisibility, 0.7F,
          {{Wave::Sine, 0.0F, 0.7F, 1200.0F, 300.0F, 0.3F, {0.05F, 2.5F}},
           {Wave::Triangle, 0.1F, 0.6F, 1800.0F, 450.0F, 0.15F, {0.05F, 3.0F}}});
    // Three equal beeps start 0.2 s apart; the fourth is higher and twice as long.
    Short(AbilitySelfDestruct, 0.8F,
          {{Wave::Square, 0.0F, 0.1F, 1000.0F, 1000.0F, 0.2F, {0.001F, 10.0F}},
           {Wave::Square, 0.2F, 0.1F, 1000.0F, 1000.0F, 0.2F, {0.001F, 10.0F}},
           {Wave::Square, 0.4F, 0.1F, 1000.0F, 1000.0F, 0.2F, {0.001F, 10.0F}},
           {Wave::Square, 0.6F, 0.2F, 1500.0F, 1500.0F, 0.25F, {0.001F, 6.0F}}});
    Short(AbilityToxicSmoke, 0.9F, {{Wave::Noise, 0.0F, 0.9F, 600.0F, 250.0F, 0.4F, {0.15F, 2.0F}}}, 12);
    Short(Hit, 0.12F,
          {{Wave::Square, 0.0F, 0.1F, 400.0F, 150.0F, 0.3F, {0.001F, 25.0F}},
           {Wave::Noise, 0.0F, 0.05F, 3000.0F, 3000.0F, 0.2F, {0.001F, 60.0F}}},
          13);
    Short(Death, 0.7F,
          {{Wave::Saw, 0.0F, 0.7F, 500.0F, 60.0F, 0.3F, {0.005F, 3.0F}},
           {Wave::Noise, 0.0F, 0.4F, 1500.0F, 200.0F, 0.25F, {0.002F, 6.0F}}},
          14);
    // Notes 72, 76 and 79 form a rising major chord. Each starts 0.03 s before the previous one
    // ends, so they run together.
    Short(Respawn, 0.5F,
          {{Wave::Sine, 0.0F, 0.15F, ClipSynth::MidiToHz(72), ClipSynth::MidiToHz(72), 0.3F, {0.005F, 8.0F}},
           {Wave::Sine, 0.12F, 0.15F, ClipSynth::MidiToHz(76), ClipSynth::MidiToHz(76), 0.3F, {0.005F, 8.0F}},
           {Wave::Sine, 0.24F, 0.26F, ClipSynth::MidiToHz(79), ClipSynth::MidiToHz(79), 0.3F, {0.005F, 6.0F}}});
    Short(KillBanner, 0.6F,
          {{Wave::Square, 0.0F, 0.15F, ClipSynth::MidiToHz(67), ClipSynth::MidiToHz(67), 0.2F, {0.003F, 6.0F}},
           {Wave::Square, 0.15F, 0.45F, ClipSynth::MidiToHz(74), ClipSynth::MidiToHz(74), 0.2F, {0.003F, 4.0F}}});
    // Notes 72, 67 and 60 fall by an octave in all, and the last is held twice as long as the
    // others.
    Short(RoundEnd, 1.2F,
          {{Wave::Triangle, 0.0F, 0.3F, ClipSynth::MidiToHz(72), ClipSynth::MidiToHz(72), 0.3F, {0.005F, 3.0F}},
           {Wave::Triangle, 0.3F, 0.3F, ClipSynth::MidiToHz(67), ClipSynth::MidiToHz(67), 0.3F, {0.005F, 3.0F}},
           {Wave::Triangle, 0.6F, 0.6F, ClipSynth::MidiToHz(60), ClipSynth::MidiToHz(60), 0.35F, {0.005F, 2.0F}}});
    Short(FireRingFilled, 0.15F, {{Wave::Sine, 0.0F, 0.15F, 1400.0F, 2100.0F, 0.3F, {0.002F, 12.0F}}});

    // Menu: a calm arpeggio in A minor over a slow bass, 32 steps of 0.25 s.
    Music(MenuMusic, 0.25F, 32, Wave::Triangle,
          {{0, 69, 2},
           {2, 72, 2},
           {4, 76, 2},
           {6, 72, 2},
           {8, 65, 2},
           {10, 69, 2},
           {12, 72, 2},
           {14, 69, 2},
           {16, 67, 2},
           {18, 71, 2},
           {20, 74, 2},
           {22, 71, 2},
           {24, 64, 2},
           {26, 68, 2},
           {28, 71, 2},
           {30, 76, 2}},
          {{0, 45, 8}, {8, 41, 8}, {16, 43, 8}, {24, 40, 8}}, false);
    // Battle: a driving square lead over pulsing bass and a beat, 32 steps of 0.15 s.
    Music(BattleMusic, 0.15F, 32, Wave::Square,
          {{0, 64, 1},
           {1, 64, 1},
           {2, 67, 2},
           {4, 64, 1},
           {6, 62, 2},
           {8, 60, 2},
           {10, 62, 2},
           {12, 64, 4},
           {16, 64, 1},
           {17, 64, 1},
           {18, 67, 2},
           {20, 69, 2},
           {22, 67, 2},
           {24, 64, 2},
           {26, 62, 2},
           {28, 60, 4}},
          {{0, 40, 2},
           {2, 40, 2},
           {4, 40, 2},
           {6, 40, 2},
           {8, 36, 2},
           {10, 36, 2},
           {12, 38, 2},
           {14, 38, 2},
           {16, 40, 2},
           {18, 40, 2},
           {20, 40, 2},
           {22, 40, 2},
           {24, 36, 2},
           {26, 36, 2},
           {28, 38, 2},
           {30, 38, 2}},
          true);
}
