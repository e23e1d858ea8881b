#pragma once

#include "engine/audio/AudioBackend.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace engine {

// Plays through SDL2_mixer on a fixed set of channels. A clip is converted to the device format
// once, on its first play. A sound that finds every channel busy is skipped.
class SdlMixerAudioBackend final : public AudioBackend {
public:
    static constexpr int Channels = 32;

    SdlMixerAudioBackend();
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;
    ~SdlMixerAudioBackend() override;

    // Opens the audio device; false with the reason in `error` when there is none.
    bool Open(std::string& error);
    bool IsOpen() const { return open_; }

    VoiceId Play(const AudioClip& clip, bool loop) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void SetLoop(VoiceId voice, bool loop) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetGain(VoiceId voice, float volume, float pan) override;
    float Volume(VoiceId voice) const override;
    float Pan(VoiceId voice) const override;

private:
    struct Converted;
    struct Voice {
        int channel = -1;
        double length = 0.0;
        std::uint64_t startedMs = 0;
        float volume = 1.0F;
        float pan = 0.0F;
    };

    Mix_Chunk* ChunkOf(const AudioClip& clip);
    // The voice's channel while that channel still plays it, else -1.
    int ChannelOf(VoiceId voice) const;

    bool open_ = false;
    std::unordered_map<const AudioClip*, std::unique_ptr<Converted>> chunks_;
    std::unordered_map<VoiceId, Voice> voices_;
    std::vector<VoiceId> channelOwner_ = std::vector<VoiceId>(Channels, 0);
    VoiceId next_ = 1;
};

} // namespace engine
