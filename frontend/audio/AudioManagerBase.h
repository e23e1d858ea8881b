#pragma once

#include "engine/Component.h"
#include "frontend/audio/AudioManagerHelper.h"

#include <memory>

class IUserData;

namespace engine {
class AudioSource;
class Template;
} // namespace engine

// What the music and the sound manager share: a pool of players made from a template, muted
// from a flag of the user record on every change of it.
class AudioManagerBase : public engine::Component {
public:
    // The player template (an object with an AudioSource), set on the scene.
    const engine::Template* AudioSourceSettings = nullptr;

    AudioManagerHelper* Helper() const { return audioManagerHelper.get(); }

protected:
    // Makes the pool and subscribes it to the user store, which refreshes at once.
    void Initialize();
    void OnDestroy() override;
    virtual bool ReadMute(const IUserData& user) const = 0;

private:
    // Sets the flag on every player made, lent or pooled.
    void FillState();

    std::unique_ptr<AudioManagerHelper> audioManagerHelper;
};
