/*
 * Plays an object's music on one pooled player, which the first successful Play borrows and later
 * calls reuse. Play, Pause and Stop end a running fade, then either act at once or start a routine
 * that moves the volume frame by frame. The routines hold weak handles, since the player or this
 * component may go while they wait for the next frame. Playing on enable is split: Start covers
 * the first time, OnEnable the later ones.
 */
#include "frontend/audio/MusicSource.h"

#include "core/tools/KestuTools.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/audio/AudioSource.h"
#include "frontend/audio/AudioTrace.h"
#include "frontend/audio/MusicManager.h"

#include <algorithm>

void MusicSource::Play() {
    if (Clips.empty()) {
        return;
    }
    EndFade();
    engine::AudioSource* player = source.Get();
    if (player == nullptr) {
        const int count = static_cast<int>(Clips.size());
        // The index starts at -1, so a sequence of three clips begins at 0, and after clip 2 the
        // remainder wraps back to 0.
        const int index = PlaySequence ? (lastPlayedClipIndex + 1) % count : 0;
        lastPlayedClipIndex = index;
        player = MusicManager::GetSource();
        if (player == nullptr) {
            return;
        }
        source = player;
        player->GetTransform().SetPosition(GetTransform().Position());
        player->SetLoop(Loop);
        player->SetClip(Clips[static_cast<std::size_t>(index)]);
    }
    if (isPaused) {
        player->UnPause();
    } else {
        player->Play();
    }
    AudioTrace::Music(*player);
    if (FadeInTime > 0.0F) {
        fade = KestuTools::RunRoutine(FadeIn(player, FadeInTime, Volume));
    } else {
        player->SetVolume(Volume);
    }
}

void MusicSource::Stop() {
    isPaused = false;
    EndFade();
    engine::AudioSource* player = source.Get();
    if (player == nullptr) {
        return;
    }
    if (FadeInTime > 0.0F) {
        fade = KestuTools::RunRoutine(FadeOut(this, player, FadeOutTime, Volume, false));
    } else {
        player->Stop();
    }
}

void MusicSource::Pause() {
    EndFade();
    engine::AudioSource* player = source.Get();
    if (player == nullptr) {
        return;
    }
    if (FadeInTime > 0.0F) {
        fade = KestuTools::RunRoutine(FadeOut(this, player, FadeOutTime, Volume, true));
    } else {
        player->Pause();
        isPaused = true;
    }
}

void MusicSource::EndFade() {
    KestuTools::EndRoutine(fade);
    fade = {};
}

engine::Routine MusicSource::FadeIn(engine::Handle<engine::AudioSource> player, float fadeInTime, float volume) {
    if (player) {
        player->SetVolume(0.0F);
    }
    float accumulated = 0.0F;
    while (accumulated < fadeInTime) {
        co_await engine::NextFrame{};
        accumulated += engine::Time::DeltaTime();
        if (!player) {
            co_return;
        }
        // With a fade of 2 s and volume 0.8, 0.5 s gives 0.25 * 0.8 = 0.2. The minimum keeps a
        // long last frame from overshooting the volume.
        player->SetVolume(std::min(accumulated / fadeInTime, 1.0F) * volume);
    }
    if (player) {
        player->SetVolume(volume);
    }
}

engine::Routine MusicSource::FadeOut(engine::Handle<MusicSource> self, engine::Handle<engine::AudioSource> player,
                                     float fadeOutTime, float volume, bool pause) {
    if (player) {
        player->SetVolume(volume);
    }
    // With no fade-out time the loop below is skipped, so the player goes silent one frame later
    // and nothing is divided by zero.
    if (fadeOutTime <= 0.0F) {
        co_await engine::NextFrame{};
    }
    float accumulated = 0.0F;
    while (accumulated < fadeOutTime) {
        co_await engine::NextFrame{};
        accumulated += engine::Time::DeltaTime();
        if (!player) {
            co_return;
        }
        player->SetVolume(std::max(0.0F, volume - volume * accumulated / fadeOutTime));
    }
    if (!player) {
        co_return;
    }
    player->SetVolume(0.0F);
    if (pause) {
        player->Pause();
        // The player is paused even if the component has gone meanwhile; just the flag needs it
        // alive.
        if (self) {
            self->isPaused = true;
        }
    } else {
        player->Stop();
    }
}

void MusicSource::Start() {
    initialized = true;
    if (PlayOnEnable) {
        Play();
    }
}

void MusicSource::OnEnable() {
    // Enabling before Start does nothing here, so Start's own Play is not doubled.
    if (initialized && PlayOnEnable && source) {
        Play();
    }
}
