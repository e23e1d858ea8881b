/*
 * Maps names to clips, each in its own heap allocation, so a pointer handed out survives later
 * insertions.
 */
#include "engine/audio/AudioClipRegistry.h"

#include <utility>

namespace engine {

AudioClipRegistry& AudioClipRegistry::Shared() {
    static AudioClipRegistry registry;
    return registry;
}

const AudioClip* AudioClipRegistry::Register(AudioClip clip) {
    auto found = clips_.find(clip.name);
    // Assigning into the existing object keeps its address for those who hold it.
    if (found != clips_.end()) {
        *found->second = std::move(clip);
        return found->second.get();
    }
    // Copied first, because the next statement moves the clip, name included, into its new home.
    std::string name = clip.name;
    auto [it, inserted] = clips_.emplace(std::move(name), std::make_unique<AudioClip>(std::move(clip)));
    return it->second.get();
}

const AudioClip* AudioClipRegistry::Find(std::string_view name) const {
    auto found = clips_.find(name);
    return found != clips_.end() ? found->second.get() : nullptr;
}

} // namespace engine
