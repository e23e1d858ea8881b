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
    // The voice a channel plays (id 0: none), kept per channel so that a play allocates nothing.
    struct Voice {
        VoiceId id = 0;
        double length = 0.0;
        std::uint64_t startedMs = 0;
        float volume = 1.0F;
        float pan = 0.0F;
        // The panning last given to the mixer for this channel: setting it registers an effect,
        // so it is set only when it changes.
        std::uint8_t left = 255;
        std::uint8_t right = 255;
    };

    Mix_Chunk* ChunkOf(const AudioClip& clip);
    // The voice's channel while that channel still plays it, else -1.
    int ChannelOf(VoiceId voice) const;
    void SetPanning(int channel, std::uint8_t left, std::uint8_t right);

    bool open_ = false;
    std::unordered_map<const AudioClip*, std::unique_ptr<Converted>> chunks_;
    std::vector<Voice> channels_ = std::vector<Voice>(Channels);
    VoiceId next_ = 1;
};

} // namespace engine
