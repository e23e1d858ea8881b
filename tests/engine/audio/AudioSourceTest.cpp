/*
 * Plays short synthesized clips through an AudioSource on a null backend and checks play state,
 * gain and pan without any sound device. The fixture makes its backend active, then builds a
 * listener and a source in the current scene; frames of chosen length move playback on, so timings
 * are exact. The last tests use ClipSynth alone and look at the samples it builds.
 */
#include "engine/audio/AudioSource.h"
#include "engine/Scene.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/ClipSynth.h"
#include "engine/audio/NullAudioBackend.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace {

engine::AudioClip Tone(float seconds) {
    // A single sine voice spans the whole clip, so the clip's length is the only thing the
    // playback tests depend on.
    return engine::ClipSynth(seconds)
        .Add({engine::ClipSynth::Wave::Sine, 0.0F, seconds, 440.0F, 440.0F, 0.5F, {}})
        .Build("tone");
}

class AudioSourceTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Made active before the source exists, so that everything the source plays goes to this
        // backend.
        engine::AudioBackend::SetActive(&backend);
        clip = Tone(0.5F);
        listenerObject = engine::Scene::Current().CreateObject("Listener");
        listenerObject->AddComponent<engine::AudioListener>();
        sourceObject = engine::Scene::Current().CreateObject("Source");
        source = sourceObject->AddComponent<engine::AudioSource>();
        source->SetClip(&clip);
        // The first frame of a clock has no delta.
        Frame(0.0);
    }

    void TearDown() override {
        // The backend is a member of the fixture, so the global pointer to it is cleared before it
        // is destroyed.
        engine::AudioBackend::SetActive(nullptr);
        SceneFixture::TearDown();
    }

    engine::NullAudioBackend backend;
    engine::AudioClip clip;
    engine::SceneObject* listenerObject = nullptr;
    engine::SceneObject* sourceObject = nullptr;
    engine::AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlayingFollowsTheClipLengthOnTheGameClock) {
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    // Four frames reach 0.4 s of the 0.5 s clip; the fifth reaches its end.
    Frames(4, 0.1);
    EXPECT_TRUE(source->IsPlaying());
    Frame(0.1);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndUnpauseGoesOn) {
    source->Play();
    Frames(3, 0.1);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    // One second passes while paused, twice the clip's length. If it counted, the clip would be
    // over; instead play resumes at 0.3 s and ends two frames later.
    Frames(10, 0.1);
    source->UnPause();
    EXPECT_TRUE(source->IsPlaying());
    Frame(0.1);
    EXPECT_TRUE(source->IsPlaying());
    Frame(0.1);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, ALoopPlaysOnUntilLoopingIsClearedThenFinishesItsPass) {
    source->SetLoop(true);
    source->Play();
    Frames(12, 0.1); // 1.2 s: in the third pass
    EXPECT_TRUE(source->IsPlaying());
    // Clearing the loop must not cut the sound: passes end at multiples of 0.5 s, and the current
    // one is 0.2 s in.
    source->SetLoop(false);
    Frame(0.2); // 1.4 s
    EXPECT_TRUE(source->IsPlaying());
    Frame(0.15); // 1.55 s: the pass ended at 1.5 s
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, StopAndDisableEndTheVoice) {
    source->Play();
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    // Deactivating the object ends the voice inside the call, with no frame in between.
    sourceObject->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, WithoutAClipNothingPlays) {
    source->SetClip(nullptr);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    // The backend was not asked to start a voice at all, which a check of IsPlaying alone would
    // not show.
    EXPECT_EQ(backend.Started(), 0);
}

TEST_F(AudioSourceTest, GainFollowsMuteBlendAndTheOffsetFromTheListener) {
    struct Case {
        const char* name;
        float x;
        float y;
        float blend;
        bool mute;
        float volume;
        float pan;
    };
    // x and y are offsets from the listener. At full blend the expected volume is 1 - (distance -
    // 2) / 28 held to 0..1, and pan is x / 16 held to -1..1: at x = 8 that is 1 - 6/28 and 0.5.
    // Half blend goes halfway from plain volume 1 and pan 0, giving 1 - 3/28 and 0.25. Mute zeroes
    // the volume but leaves pan alone.
    const Case cases[] = {
        {"interface sound far right is centred", 20.0F, 0.0F, 0.0F, false, 1.0F, 0.0F},
        {"positional sound on the listener", 0.0F, 0.0F, 1.0F, false, 1.0F, 0.0F},
        {"positional sound to the right", 8.0F, 0.0F, 1.0F, false, 1.0F - 6.0F / 28.0F, 0.5F},
        {"positional sound to the left", -8.0F, 0.0F, 1.0F, false, 1.0F - 6.0F / 28.0F, -0.5F},
        {"straight above: centred but quieter", 0.0F, 16.0F, 1.0F, false, 1.0F - 14.0F / 28.0F, 0.0F},
        {"beyond the pan distance", 40.0F, 0.0F, 1.0F, false, 0.0F, 1.0F},
        {"half blend", 8.0F, 0.0F, 0.5F, false, 1.0F - 3.0F / 28.0F, 0.25F},
        {"muted", 8.0F, 0.0F, 1.0F, true, 0.0F, 0.5F},
    };
    // The listener sits 10 units away in z. Depth must not count, or the sound placed right on it
    // would already be quieter.
    listenerObject->GetTransform().SetPosition({3.0F, 2.0F, -10.0F});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sourceObject->GetTransform().SetPosition({3.0F + c.x, 2.0F + c.y, 0.0F});
        source->SetMute(c.mute);
        source->SetSpatialBlend(c.blend);
        source->Play();
        Frame(0.01);
        EXPECT_NEAR(source->EffectiveVolume(), c.volume, 1e-4F);
        EXPECT_NEAR(source->Pan(), c.pan, 1e-4F);
        // Voice ids count up from 1, so the newest id equals the number started: after the third
        // Play it is 3. This checks that the gain reached the backend and not just the source.
        EXPECT_NEAR(backend.Volume(1U + static_cast<engine::VoiceId>(backend.Started() - 1)), c.volume, 1e-4F);
    }
}

TEST_F(AudioSourceTest, APositionalSoundFollowsItsObjectWhilePlaying) {
    source->SetSpatialBlend(1.0F);
    source->SetLoop(true);
    source->Play();
    EXPECT_FLOAT_EQ(source->Pan(), 0.0F);
    sourceObject->GetTransform().SetPosition({-16.0F, 0.0F, 0.0F});
    // The move shows up in pan only through the source's per-frame update; -16 is the full pan
    // distance to the left.
    Frame(0.1);
    EXPECT_FLOAT_EQ(source->Pan(), -1.0F);
}

TEST(ClipSynthTest, TheSameCallsGiveTheSameSamples) {
    auto make = [] {
        return engine::ClipSynth(0.2F, engine::AudioClip::DefaultSampleRate, 7)
            .Add({engine::ClipSynth::Wave::Noise, 0.0F, 0.2F, 3000.0F, 200.0F, 0.6F, {0.001F, 12.0F}})
            .Add({engine::ClipSynth::Wave::Square, 0.05F, 0.1F, 220.0F, 110.0F, 0.3F, {}})
            .Build("noise");
    };
    const engine::AudioClip first = make();
    const engine::AudioClip second = make();
    EXPECT_EQ(first.samples, second.samples);
    EXPECT_NEAR(first.Length(), 0.2, 1e-3);
    // Two empty or silent clips would also compare equal, so at least one sample must be non-zero.
    bool sounds = false;
    for (auto s : first.samples) {
        sounds = sounds || s != 0;
    }
    EXPECT_TRUE(sounds);
}

TEST(ClipSynthTest, VoicesEndSilentAndTheMixIsClamped) {
    const engine::AudioClip clip = engine::ClipSynth(0.1F)
                                       .Add({engine::ClipSynth::Wave::Square, 0.0F, 0.1F, 100.0F, 100.0F, 0.9F, {}})
                                       .Add({engine::ClipSynth::Wave::Square, 0.0F, 0.1F, 100.0F, 100.0F, 0.9F, {}})
                                       .Build("loud");
    ASSERT_FALSE(clip.samples.empty());
    EXPECT_EQ(clip.samples.back(), 0);
    // Two equal square waves at 0.9 add up to 1.8, which must clamp to the 16-bit maximum and not
    // wrap. An eighth of 0.1 s is 1.25 cycles at 100 Hz, in the middle of a high half.
    EXPECT_EQ(clip.samples[clip.samples.size() / 8], 32767);
}

} // namespace
