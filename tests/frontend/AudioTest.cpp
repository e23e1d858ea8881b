/*
 * Checks sound and music sources, the managers that lend them players, and the mute toggles, on a
 * null backend whose time moves with the test's frames. A source borrows a player from its
 * manager: Play holds on to it, while PlayOnce leaves it with the manager. Mute flags live in the
 * user data, and a change has to reach idle players and players on loan alike. Fades are checked
 * by running frames of known length and reading the player's volume, so most tests rest on simple
 * sums of seconds.
 */
#include "core/tools/Json.h"
#include "engine/Scene.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipSynth.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/ui/Toggle.h"
#include "frontend/audio/AudioManagerButton.h"
#include "frontend/audio/AudioTemplates.h"
#include "frontend/audio/MusicManager.h"
#include "frontend/audio/MusicSource.h"
#include "frontend/audio/SoundManager.h"
#include "frontend/audio/SoundSource.h"
#include "tests/frontend/MenuFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// The clip is synthesised, so the tests need no sound files. What they rely on is its length.
engine::AudioClip Tone(const char* name, float seconds) {
    return engine::ClipSynth(seconds)
        .Add({engine::ClipSynth::Wave::Sine, 0.0F, seconds, 440.0F, 440.0F, 0.5F, {}})
        .Build(name);
}

// The stores, both audio managers in the scene and the null backend on the manual clock.
class AudioFixture : public StoresFixture {
protected:
    void SetUp() override {
        StoresFixture::SetUp();
        // The backend is made active before the managers are instantiated and stays active until
        // the stores are torn down. The fixture owns it, so the pointer is cleared at the end.
        engine::AudioBackend::SetActive(&backend);
        AudioTemplates::Register();
        AudioTemplates::Instantiate();
        shortClip = Tone("short", 0.5F);
        longClip = Tone("long", 10.0F);
        // MakeMusic hands out pointers to these elements, so the vector must not grow after SetUp:
        // a reallocation would leave the sources with dangling clips.
        for (int i = 0; i < 3; ++i) {
            clips.push_back(Tone("clip", 10.0F));
        }
        Frame(0.0);
    }

    void TearDown() override {
        StoresFixture::TearDown();
        engine::AudioBackend::SetActive(nullptr);
    }

    SoundSource* MakeSound(const char* name, const engine::AudioClip* clip, bool looping = false) {
        auto* sound = engine::Scene::Current().CreateObject(name)->AddComponent<SoundSource>();
        sound->Clip = clip;
        sound->Loop = looping;
        return sound;
    }

    // A music source that does not start by itself.
    MusicSource* MakeMusic(float fadeIn, float fadeOut, int clipCount = 1) {
        // clipCount may be 0 to 3, the number of clips the fixture prepares. PlayOnEnable is
        // switched off before the next frame, which is when a source would start by itself.
        auto* music = engine::Scene::Current().CreateObject("Music")->AddComponent<MusicSource>();
        for (int i = 0; i < clipCount; ++i) {
            music->Clips.push_back(&clips[static_cast<std::size_t>(i)]);
        }
        music->PlayOnEnable = false;
        music->Loop = true;
        music->Volume = 0.8F;
        music->FadeInTime = fadeIn;
        music->FadeOutTime = fadeOut;
        return music;
    }

    // Goes through the user data, as the toggles do, so the tests cover the path from the stored
    // flag to the players.
    static void MuteSound(bool value) {
        UserDataStorage::Change([value](UserDataImp& data) { data.SetIsSoundMute(value); });
    }
    static void MuteMusic(bool value) {
        UserDataStorage::Change([value](UserDataImp& data) { data.SetIsMusicMute(value); });
    }

    engine::NullAudioBackend backend;
    engine::AudioClip shortClip;
    engine::AudioClip longClip;
    std::vector<engine::AudioClip> clips;
};

TEST_F(AudioFixture, MutingMusicMutesIdleAndPlayingPlayersAndUnmutingRestoresThem) {
    MusicSource* music = MakeMusic(0.0F, 0.0F);
    music->Play();
    // Borrowing a player and returning it leaves an idle one with the manager. The assertion makes
    // sure it is not the player the music holds.
    engine::AudioSource* idle = MusicManager::GetSource();
    MusicManager::ReturnSource(idle);
    ASSERT_NE(idle, music->Source());

    MuteMusic(true);
    EXPECT_TRUE(music->Source()->Mute());
    EXPECT_TRUE(idle->Mute());
    EXPECT_FLOAT_EQ(music->Source()->EffectiveVolume(), 0.0F);
    // Muting silences the player but does not stop it, so unmuting brings the music back at 0.8
    // without a new start.
    EXPECT_TRUE(music->Source()->IsPlaying());

    MuteMusic(false);
    EXPECT_FALSE(music->Source()->Mute());
    EXPECT_FALSE(idle->Mute());
    EXPECT_FLOAT_EQ(music->Source()->EffectiveVolume(), 0.8F);
}

TEST_F(AudioFixture, MutingReachesPlayersLentOutAndTheyComeBackMuted) {
    SoundSource* engineHum = MakeSound("Bug", &longClip, true);
    engineHum->Play();
    engine::AudioSource* lent = engineHum->Source();
    ASSERT_NE(lent, nullptr);

    MuteSound(true);
    // Lent out and under another object, and still it goes quiet at once.
    EXPECT_TRUE(lent->Mute());

    // The player is returned first, so the flag goes off and on again while it lies idle. The
    // click then borrows that same player and must find it muted.
    engineHum->Stop();
    engineHum->ReturnSource();
    MuteSound(false);
    MuteSound(true);
    SoundSource* click = MakeSound("Button", &shortClip);
    click->UISound = true;
    click->PlayOnce();
    // The same player, lent again after the flag changed while it was out.
    EXPECT_TRUE(lent->IsPlaying());
    EXPECT_TRUE(lent->Mute());
}

TEST_F(AudioFixture, APlayerLentBeforeAChangeIsLentAgainWithTheNewState) {
    for (const bool muted : {true, false}) {
        // Starts from the opposite state so that the next MuteSound is a real change, in both
        // directions.
        MuteSound(!muted);
        engine::AudioSource* player = SoundManager::GetSource();
        ASSERT_NE(player, nullptr);
        player->GetSceneObject().SetParent(engine::Scene::Current().CreateObject("Elsewhere"));
        MuteSound(muted);
        // Its borrower left the old state on it after the refresh: only the loan can set it now.
        player->SetMute(!muted);
        SoundManager::ReturnSource(player);
        engine::AudioSource* again = SoundManager::GetSource();
        // The test means something only if the same player is lent again; a new one would not
        // carry the wrong state set above.
        ASSERT_EQ(again, player);
        EXPECT_EQ(again->Mute(), muted);
        SoundManager::ReturnSource(again);
    }
}

TEST_F(AudioFixture, TwoPlayOnceInOneFrameUseTwoPlayers) {
    SoundSource* sound = MakeSound("Gun", &shortClip);
    sound->PlayOnce();
    sound->PlayOnce();
    EXPECT_EQ(backend.Started(), 2);
    EXPECT_EQ(SoundManager::Instance()->Helper()->Players().size(), 2U);
    // Both finished: the next one reuses the head of the queue.
    Frames(6, 0.1);
    sound->PlayOnce();
    EXPECT_EQ(SoundManager::Instance()->Helper()->Players().size(), 2U);
}

// The sound is placed by moving the player to the object's position, not by making it a child, so
// it does not depend on the object afterwards. The source holds nothing, hence the null Source().
TEST_F(AudioFixture, PlayOncePlaysAtTheObjectAndLeavesThePlayerWithTheManager) {
    SoundSource* sound = MakeSound("Gun", &shortClip);
    sound->GetTransform().SetPosition({4.0F, -2.0F, 0.0F});
    sound->PlayOnce();
    engine::AudioSource* player = SoundManager::Instance()->Helper()->Players().at(0);
    EXPECT_EQ(player->GetSceneObject().Parent(), &SoundManager::Instance()->GetSceneObject());
    EXPECT_FLOAT_EQ(player->GetTransform().Position().x, 4.0F);
    EXPECT_FLOAT_EQ(player->SpatialBlend(), 1.0F);
    EXPECT_EQ(sound->Source(), nullptr);
}

TEST_F(AudioFixture, PlayingAgainWithAPlayerHeldReusesIt) {
    SoundSource* flame = MakeSound("Flamer", &shortClip, true);
    flame->Play();
    engine::AudioSource* first = flame->Source();
    flame->Play();
    EXPECT_EQ(flame->Source(), first);
    EXPECT_EQ(SoundManager::Instance()->Helper()->Players().size(), 1U);
    // After Stop no player may still be running. The clip loops, so a player forgotten by the
    // second Play would sound for ever and be found here.
    flame->Stop();
    Frames(20, 0.1);
    for (engine::AudioSource* player : SoundManager::Instance()->Helper()->Players()) {
        EXPECT_FALSE(player->IsPlaying());
    }
}

// The flag is set after the component was added, and the first frame then starts one sound, not
// one for the enable and another for the start. Later enables fire at once, without waiting for a
// frame.
TEST_F(AudioFixture, PlayOnceOnEnableFiresAtStartAndOnLaterEnablesWithoutAHeldPlayer) {
    SoundSource* sound = MakeSound("Banner", &shortClip);
    sound->PlayOnceOnEnable = true;
    Frame(0.1);
    EXPECT_EQ(backend.Started(), 1);
    sound->GetSceneObject().SetActive(false);
    sound->GetSceneObject().SetActive(true);
    EXPECT_EQ(backend.Started(), 2);
}

TEST_F(AudioFixture, ASequenceStartsAtClipZeroAndKeepsItsPlayerAndClip) {
    MusicSource* music = MakeMusic(0.0F, 0.0F, 3);
    music->PlaySequence = true;
    music->Play();
    engine::AudioSource* player = music->Source();
    EXPECT_EQ(player->Clip(), &clips[0]);
    EXPECT_EQ(music->LastPlayedClipIndex(), 0);
    // With no fade-in, Stop takes effect at once. Playing again starts the sequence over at clip 0
    // on the held player instead of moving on to clip 1.
    music->Stop();
    music->Play();
    EXPECT_EQ(music->Source(), player);
    EXPECT_EQ(player->Clip(), &clips[0]);
    EXPECT_TRUE(player->IsPlaying());
}

// Without clips, Play borrows no player, so Pause and Stop have to cope with a null source.
TEST_F(AudioFixture, MusicWithoutClipsDoesNothing) {
    MusicSource* music = MakeMusic(0.0F, 0.0F, 0);
    music->Play();
    music->Pause();
    music->Stop();
    EXPECT_EQ(music->Source(), nullptr);
    EXPECT_EQ(backend.Started(), 0);
}

TEST_F(AudioFixture, StopFadesOnlyWithAFadeInTime) {
    struct Case {
        float fadeIn;
        float fadeOut;
        double playingUntil; // seconds after Stop during which it still plays
    };
    // The fade-in time decides whether Stop fades at all: with 0 it stops at once, even though the
    // fade-out time is 2 s. With 1 s the fade-out takes its full 2 s.
    const Case cases[] = {{0.0F, 2.0F, 0.0}, {1.0F, 2.0F, 2.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fadeIn);
        MusicSource* music = MakeMusic(c.fadeIn, c.fadeOut);
        music->Play();
        // 1.2 s carries the source past its fade-in of 1 s, so the fade-out starts from the full
        // volume of 0.8.
        Frames(12, 0.1);
        music->Stop();
        engine::AudioSource* player = music->Source();
        if (c.playingUntil == 0.0) {
            EXPECT_FALSE(player->IsPlaying());
            continue;
        }
        Frame(0.1);
        // One step of 0.1 s out of 2 s removes a twentieth: 0.8 - 0.04 = 0.76. The music still
        // plays at 1.9 s and has stopped at 2.1 s.
        EXPECT_NEAR(player->Volume(), 0.8F - 0.8F * 0.1F / 2.0F, 1e-4F);
        Frames(18, 0.1);
        EXPECT_TRUE(player->IsPlaying());
        Frames(2, 0.1);
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_FLOAT_EQ(player->Volume(), 0.0F);
    }
}

TEST_F(AudioFixture, PauseThenPlayResumesWhereItWasAndFadesInAgain) {
    MusicSource* music = MakeMusic(1.0F, 0.5F);
    music->Clips = {&shortClip};
    music->Loop = false;
    music->Play();
    Frames(12, 0.1);
    EXPECT_FLOAT_EQ(music->Source()->Volume(), 0.8F);
    // A 0.5 s clip that plays without looping: a restart would be over after 0.5 s.
    music->Source()->SetClip(&longClip);
    // The long clip is put straight on the player, behind the source's back. Its position then
    // tells whether Play resumed or began again with the source's own short clip.
    music->Source()->Play();
    Frames(30, 0.1); // 3 s into the long clip
    music->Pause();
    // The pause fades for 0.5 s, so the clip keeps running up to 3.5 s before it halts.
    Frames(6, 0.1);
    EXPECT_TRUE(music->IsPaused());
    EXPECT_FALSE(music->Source()->IsPlaying());
    // Five seconds pass while paused. If they counted, the clip would be past its 10 s by the next
    // check on playing, since 3.5 + 5 + 6.25 = 14.75.
    Frames(50, 0.1);
    music->Play();
    EXPECT_FLOAT_EQ(music->Source()->Volume(), 0.0F);
    Frame(0.25);
    // A quarter of the 1 s fade-in has passed, so the volume is 0.25 * 0.8 = 0.2.
    EXPECT_NEAR(music->Source()->Volume(), 0.2F, 1e-4F);
    Frames(60,
           0.1); // paused at 3.5 s, now at 9.75 s of the 10 s clip: the long clip (10 s) still plays only if it resumed
    EXPECT_TRUE(music->Source()->IsPlaying());
    // Another 0.8 s takes the position from 9.75 s past the end at 10 s, which shows that the clip
    // was not started anew either.
    Frames(8, 0.1);
    EXPECT_FALSE(music->Source()->IsPlaying());
}

// Play comes 0.5 s into a fade-out of 2 s. The following 4 s are long enough for the old fade to
// finish, so one that was still running would have silenced or paused the music by then. Stop and
// Pause are tried in turn.
TEST_F(AudioFixture, TheLastCallWinsOverARunningFade) {
    MusicSource* music = MakeMusic(1.0F, 2.0F);
    music->Play();
    Frames(12, 0.1);
    music->Stop();
    Frames(5, 0.1);
    music->Play();
    Frames(40, 0.1);
    // The fade-out of the Stop does not stop the music that Play started.
    EXPECT_TRUE(music->Source()->IsPlaying());
    EXPECT_FLOAT_EQ(music->Source()->Volume(), 0.8F);

    music->Pause();
    Frames(5, 0.1);
    music->Play();
    Frames(40, 0.1);
    EXPECT_TRUE(music->Source()->IsPlaying());
    EXPECT_FALSE(music->IsPaused());
    EXPECT_FLOAT_EQ(music->Source()->Volume(), 0.8F);
}

// A fade-in time above 0 makes Stop take the fading path even when the fade-out time is 0. The
// player is therefore still running right after the call and ends on the next frame.
TEST_F(AudioFixture, AFadeOutTimeOfZeroSilencesAtTheNextFrame) {
    MusicSource* music = MakeMusic(1.0F, 0.0F);
    music->Play();
    Frames(12, 0.1);
    music->Stop();
    EXPECT_TRUE(music->Source()->IsPlaying());
    Frame(0.1);
    EXPECT_FALSE(music->Source()->IsPlaying());
    EXPECT_FLOAT_EQ(music->Source()->Volume(), 0.0F);
}

TEST_F(AudioFixture, AFadeInNeverGoesAboveTheVolume) {
    MusicSource* music = MakeMusic(1.0F, 0.0F);
    music->Play();
    float loudest = 0.0F;
    for (int i = 0; i < 8; ++i) {
        // Steps of 0.3 s do not land on the end of the 1 s fade: they jump from 0.9 to 1.2 s.
        // Without a limit the volume would reach 0.8 * 1.2 = 0.96 there.
        Frame(0.3);
        loudest = std::max(loudest, music->Source()->Volume());
    }
    EXPECT_FLOAT_EQ(loudest, 0.8F);
}

TEST_F(AudioFixture, PlayOnEnableStartsAtStartAndResumesOnLaterEnables) {
    MusicSource* music = MakeMusic(0.0F, 0.0F);
    music->PlayOnEnable = true;
    Frame(0.1);
    ASSERT_NE(music->Source(), nullptr);
    // The fade times are 0, so the pause is immediate. Switching the object off and on then has to
    // resume it without a call to Play.
    music->Pause();
    music->GetSceneObject().SetActive(false);
    music->GetSceneObject().SetActive(true);
    EXPECT_TRUE(music->Source()->IsPlaying());
}

TEST_F(AudioFixture, AToggleOnStoresTrueAndMutesTheMatchingPlayers) {
    MusicSource* music = MakeMusic(0.0F, 0.0F);
    music->Play();
    SoundSource* sound = MakeSound("Gun", &longClip);
    sound->Play();
    struct Case {
        bool isMusic;
        const char* key;
    };
    for (const Case c : {Case{true, "\"IsMusicMute\":true"}, Case{false, "\"IsSoundMute\":true"}}) {
        SCOPED_TRACE(c.key);
        engine::SceneObject* object = engine::Scene::Current().CreateObject("Toggle");
        auto* toggle = object->AddComponent<engine::Toggle>();
        // The object stays inactive while the button is added and its fields are set, so that on
        // enabling it already knows its toggle and which flag it serves.
        object->SetActive(false);
        auto* button = object->AddComponent<AudioManagerButton>();
        button->isMusic = c.isMusic;
        button->toggle = toggle;
        object->SetActive(true);
        EXPECT_FALSE(toggle->IsOn());
        toggle->SetIsOn(true);
        // Writes the user data to disk now, so that the file read below holds the change.
        UserDataStorage::Flush();
        std::ifstream file(dir / "UserData.dat");
        std::stringstream text;
        text << file.rdbuf();
        // The stored file may be Base64 or plain text: when decoding fails, the raw text is used.
        // Spaces are then dropped so that the search does not depend on how the JSON is laid out.
        const std::string stored = json_detail::TryDecodeBase64(text.str()).value_or(text.str());
        std::string compact;
        for (char ch : stored) {
            if (ch != ' ') {
                compact += ch;
            }
        }
        EXPECT_NE(compact.find(c.key), std::string::npos) << compact;
    }
    // The first round set the music flag and the second the sound flag. Checking both at the end
    // shows that the second change did not undo the first.
    EXPECT_TRUE(music->Source()->Mute());
    EXPECT_TRUE(sound->Source()->Mute());
}

TEST_F(AudioFixture, AToggleShowsTheStoredFlagWhileEnabledAndLetsGoWhenDisabled) {
    MuteSound(true);
    engine::SceneObject* object = engine::Scene::Current().CreateObject("Toggle");
    auto* toggle = object->AddComponent<engine::Toggle>();
    object->SetActive(false);
    // isMusic is left at its default, which ties the button to the sound flag.
    object->AddComponent<AudioManagerButton>()->toggle = toggle;
    object->SetActive(true);
    EXPECT_TRUE(toggle->IsOn());
    object->SetActive(false);
    // The flag changes while the button is disabled, so the toggle keeps its old state. Enabling
    // the object reads the flag afresh.
    MuteSound(false);
    EXPECT_TRUE(toggle->IsOn());
    object->SetActive(true);
    EXPECT_FALSE(toggle->IsOn());
}

} // namespace
