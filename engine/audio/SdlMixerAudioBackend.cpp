/*
 * Each mixer channel has a Voice record, and an id is turned into a channel by searching those
 * records. Play does nothing until Open has succeeded; then it takes the converted samples from
 * ChunkOf, lets the mixer pick a channel and overwrites that channel's record, so the id of the
 * sound before it no longer matches. The other voice calls look up the channel first and do
 * nothing, or answer false or 0, when the id is not found.
 */
#include "engine/audio/SdlMixerAudioBackend.h"

#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

// Owns the samples and the chunk that points into them; Mix_QuickLoad_RAW copies nothing. The
// destructor's body runs before the members go, so the chunk is freed while its bytes still exist.
struct SdlMixerAudioBackend::Converted {
    std::vector<Uint8> bytes;
    Mix_Chunk* chunk = nullptr;
    ~Converted() {
        if (chunk != nullptr) {
            Mix_FreeChunk(chunk);
        }
    }
};

SdlMixerAudioBackend::SdlMixerAudioBackend() = default;

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    if (!open_) {
        return;
    }
    // Channels are halted before the samples they read are freed, and the chunks are freed while
    // the mixer is still open.
    Mix_HaltChannel(-1);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerAudioBackend::Open(std::string& error) {
    if (open_) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        // Balances the SDL_InitSubSystem above, so a failed Open leaves nothing started and can be
        // tried again.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(Channels);
    open_ = true;
    return true;
}

// Converted samples are cached by the clip's address and kept until the backend is destroyed. The
// early null returns store nothing, so the next play of that clip tries the conversion again.
Mix_Chunk* SdlMixerAudioBackend::ChunkOf(const AudioClip& clip) {
    auto found = chunks_.find(&clip);
    if (found != chunks_.end()) {
        return found->second->chunk;
    }
    // The format comes from the mixer, since the device may have opened with other values than
    // Open asked for.
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0 || clip.samples.empty()) {
        return nullptr;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip.sampleRate, format, static_cast<Uint8>(channels), frequency) <
        0) {
        return nullptr;
    }
    auto converted = std::make_unique<Converted>();
    const auto sourceBytes = static_cast<int>(clip.samples.size() * sizeof(std::int16_t));
    cvt.len = sourceBytes;
    // SDL converts in place, so the buffer needs room for the largest stage. A clip of 1,000
    // samples at 22050 Hz is 2,000 bytes and grows to about 8,000 as 16-bit stereo at 44100 Hz.
    converted->bytes.resize(static_cast<std::size_t>(sourceBytes) *
                            static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(converted->bytes.data(), clip.samples.data(), static_cast<std::size_t>(sourceBytes));
    if (cvt.needed != 0) {
        cvt.buf = converted->bytes.data();
        if (SDL_ConvertAudio(&cvt) != 0) {
            return nullptr;
        }
        // Cut to the real output length before the chunk takes the pointer and size, or leftover
        // bytes would be played as sound.
        converted->bytes.resize(static_cast<std::size_t>(cvt.len_cvt));
    }
    converted->chunk = Mix_QuickLoad_RAW(converted->bytes.data(), static_cast<Uint32>(converted->bytes.size()));
    Mix_Chunk* chunk = converted->chunk;
    chunks_[&clip] = std::move(converted);
    return chunk;
}

VoiceId SdlMixerAudioBackend::Play(const AudioClip& clip, bool loop) {
    if (!open_) {
        return 0;
    }
    Mix_Chunk* chunk = ChunkOf(clip);
    if (chunk == nullptr) {
        return 0;
    }
    // Channel -1 asks for any free one, and the result is negative when none is free. A loop count
    // of -1 repeats without end; 0 plays once.
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= Channels) {
        return 0;
    }
    Voice& voice = channels_[static_cast<std::size_t>(channel)];
    voice.id = next_++;
    voice.length = clip.Length();
    voice.startedMs = SDL_GetTicks64();
    voice.volume = 1.0F;
    voice.pan = 0.0F;
    // A channel keeps the volume of its last sound, so it is reset here. The record's left and
    // right are not reset above, because SetPanning compares against them to see whether an
    // earlier balance must be undone.
    Mix_Volume(channel, MIX_MAX_VOLUME);
    SetPanning(channel, 255, 255);
    return voice.id;
}

void SdlMixerAudioBackend::SetPanning(int channel, std::uint8_t left, std::uint8_t right) {
    Voice& voice = channels_[static_cast<std::size_t>(channel)];
    if (voice.left == left && voice.right == right) {
        return;
    }
    voice.left = left;
    voice.right = right;
    Mix_SetPanning(channel, left, right);
}

int SdlMixerAudioBackend::ChannelOf(VoiceId voice) const {
    // Idle records also hold id 0, so without this test "no voice" would match the first idle
    // channel.
    if (voice == 0) {
        return -1;
    }
    // A sound that ended by itself is still found here until its channel is reused, which is why
    // IsPlaying also asks the mixer.
    for (std::size_t channel = 0; channel < channels_.size(); ++channel) {
        if (channels_[channel].id == voice) {
            return static_cast<int>(channel);
        }
    }
    return -1;
}

void SdlMixerAudioBackend::Stop(VoiceId voice) {
    if (int channel = ChannelOf(voice); channel >= 0) {
        Mix_HaltChannel(channel);
        channels_[static_cast<std::size_t>(channel)].id = 0;
    }
}

void SdlMixerAudioBackend::Pause(VoiceId voice) {
    if (int channel = ChannelOf(voice); channel >= 0) {
        Mix_Pause(channel);
    }
}

void SdlMixerAudioBackend::Resume(VoiceId voice) {
    if (int channel = ChannelOf(voice); channel >= 0) {
        Mix_Resume(channel);
    }
}

void SdlMixerAudioBackend::SetLoop(VoiceId voice, bool loop) {
    const int channel = ChannelOf(voice);
    if (channel < 0 || loop) {
        // The mixer cannot start looping a playing channel: a new play loops.
        return;
    }
    const Voice& v = channels_[static_cast<std::size_t>(channel)];
    const double lengthMs = v.length * 1000.0;
    // A zero length would make the fmod below yield NaN.
    if (lengthMs <= 0.0) {
        return;
    }
    const auto elapsed = static_cast<double>(SDL_GetTicks64() - v.startedMs);
    // A 500 ms clip asked 1,200 ms after its start is 200 ms into its third pass, so the channel
    // is set to expire in 300 ms. The time must be above 0 to set a timer at all, hence the lower
    // bound of 1.
    const double left = lengthMs - std::fmod(elapsed, lengthMs);
    Mix_ExpireChannel(channel, std::max(1, static_cast<int>(std::ceil(left))));
}

bool SdlMixerAudioBackend::IsPlaying(VoiceId voice) const {
    const int channel = ChannelOf(voice);
    // Mix_Playing also counts paused channels, so the pause is tested separately.
    return channel >= 0 && Mix_Playing(channel) != 0 && Mix_Paused(channel) == 0;
}

void SdlMixerAudioBackend::SetGain(VoiceId voice, float volume, float pan) {
    const int channel = ChannelOf(voice);
    if (channel < 0) {
        return;
    }
    Voice& v = channels_[static_cast<std::size_t>(channel)];
    v.volume = std::clamp(volume, 0.0F, 1.0F);
    v.pan = std::clamp(pan, -1.0F, 1.0F);
    Mix_Volume(channel, static_cast<int>(std::lround(v.volume * MIX_MAX_VOLUME)));
    // Balance: both sides at full level in the centre, the far side fading out towards an edge.
    const float right = std::clamp(1.0F + v.pan, 0.0F, 1.0F);
    // A pan of 0.5 gives right 1.0 (clamped from 1.5) and left 0.5, sent to the mixer as 255 and
    // 128.
    const float left = std::clamp(1.0F - v.pan, 0.0F, 1.0F);
    SetPanning(channel, static_cast<std::uint8_t>(std::lround(left * 255.0F)),
               static_cast<std::uint8_t>(std::lround(right * 255.0F)));
}

float SdlMixerAudioBackend::Volume(VoiceId voice) const {
    const int channel = ChannelOf(voice);
    if (channel < 0) {
        return 0.0F;
    }
    // Passing -1 reads the volume without changing it. The answer is in mixer steps: 0.3 was set
    // as 38 of 128 and reads back as about 0.297.
    return static_cast<float>(Mix_Volume(channel, -1)) / static_cast<float>(MIX_MAX_VOLUME);
}

float SdlMixerAudioBackend::Pan(VoiceId voice) const {
    const int channel = ChannelOf(voice);
    return channel >= 0 ? channels_[static_cast<std::size_t>(channel)].pan : 0.0F;
}

} // namespace engine
