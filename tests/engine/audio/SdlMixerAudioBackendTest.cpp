/*
 * Plays a short clip through the real mixer and checks timing, gain, channel limits and loop
 * clearing. Mixing runs in real time, so the tests poll with short delays and accept wide time
 * ranges, and each polling loop gives up after three seconds.
 */
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipSynth.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The real mixer on SDL's dummy driver: it mixes on its own thread in real time, with no device.
class SdlMixerAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be set before Open, since SDL picks its audio driver when audio starts.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        ASSERT_TRUE(backend.Open(error)) << error;
        clip = engine::ClipSynth(0.3F)
                   .Add({engine::ClipSynth::Wave::Triangle, 0.0F, 0.3F, 330.0F, 330.0F, 0.5F, {}})
                   .Build("tone");
    }

    engine::SdlMixerAudioBackend backend;
    engine::AudioClip clip;
};

TEST_F(SdlMixerAudioBackendTest, AClipPlaysAndEndsSoonAfterItsLength) {
    const Uint64 started = SDL_GetTicks64();
    const engine::VoiceId voice = backend.Play(clip, false);
    ASSERT_NE(voice, 0U);
    EXPECT_TRUE(backend.IsPlaying(voice));
    while (backend.IsPlaying(voice) && SDL_GetTicks64() - started < 3000) {
        SDL_Delay(10);
    }
    const Uint64 took = SDL_GetTicks64() - started;
    EXPECT_FALSE(backend.IsPlaying(voice));
    // The clip lasts 300 ms; the lower bound leaves some slack for buffering, and the upper one
    // for a busy machine.
    EXPECT_GE(took, 250U);
    EXPECT_LT(took, 1500U);
}

TEST_F(SdlMixerAudioBackendTest, GainAndPanReachTheChannel) {
    // Looped, so the voice cannot run out while its values are read.
    const engine::VoiceId voice = backend.Play(clip, true);
    ASSERT_NE(voice, 0U);
    backend.SetGain(voice, 0.0F, 0.0F);
    EXPECT_FLOAT_EQ(backend.Volume(voice), 0.0F);
    backend.SetGain(voice, 0.5F, -0.75F);
    // The mixer stores volume in whole steps of 1/128, so the value read back may be off by one
    // step.
    EXPECT_NEAR(backend.Volume(voice), 0.5F, 1.0F / 128.0F);
    EXPECT_FLOAT_EQ(backend.Pan(voice), -0.75F);
    backend.Stop(voice);
    EXPECT_FALSE(backend.IsPlaying(voice));
}

TEST_F(SdlMixerAudioBackendTest, ASoundThatFindsNoFreeChannelIsSkipped) {
    // Looping voices hold every channel, so none can come free before the extra Play, which then
    // returns 0 for no voice.
    for (int i = 0; i < engine::SdlMixerAudioBackend::Channels; ++i) {
        ASSERT_NE(backend.Play(clip, true), 0U);
    }
    EXPECT_EQ(backend.Play(clip, false), 0U);
}

TEST_F(SdlMixerAudioBackendTest, ALoopClearedFinishesItsPass) {
    const engine::VoiceId voice = backend.Play(clip, true);
    // Longer than the 300 ms clip, so a voice still playing shows that it looped. About 200 ms of
    // the second pass remain when the loop is cleared.
    SDL_Delay(400);
    EXPECT_TRUE(backend.IsPlaying(voice));
    backend.SetLoop(voice, false);
    const Uint64 cleared = SDL_GetTicks64();
    while (backend.IsPlaying(voice) && SDL_GetTicks64() - cleared < 3000) {
        SDL_Delay(10);
    }
    EXPECT_FALSE(backend.IsPlaying(voice));
    EXPECT_LT(SDL_GetTicks64() - cleared, 1000U);
}

} // namespace
