#pragma once

#include "engine/audio/AudioClip.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Clips by name. A registered clip lives as long as the registry, so its pointer stays valid;
// registering a name again replaces the samples of that clip in place.
class AudioClipRegistry {
public:
    AudioClipRegistry() = default;
    AudioClipRegistry(const AudioClipRegistry&) = delete;
    AudioClipRegistry& operator=(const AudioClipRegistry&) = delete;

    // The process-wide registry (main thread).
    static AudioClipRegistry& Shared();

    // Registers (or replaces in place) the clip under its name; returns it.
    const AudioClip* Register(AudioClip clip);
    // The clip of exactly that name, or null.
    const AudioClip* Find(std::string_view name) const;
    std::size_t Count() const { return clips_.size(); }

private:
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips_;
};

} // namespace engine
