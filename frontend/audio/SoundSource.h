#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class AudioSource;
struct AudioClip;
} // namespace engine

// A sound an object makes, played on a player borrowed from the sound manager: either held
// under the object (Play, until ReturnSource) or left in the pool to finish (PlayOnce).
class SoundSource final : public engine::Component {
public:
    const engine::AudioClip* Clip = nullptr;
    bool PlayOnceOnEnable = false;
    // An interface sound (2D) instead of one heard from the object's place.
    bool UISound = false;
    bool Loop = false;

    void Play();
    void PlayOnce();
    void Stop();
    void ReturnSource();

    // The borrowed player, or null.
    engine::AudioSource* Source() const { return source.Get(); }

protected:
    void OnEnable() override;
    void Start() override;

private:
    bool initialized = false;
    engine::Handle<engine::AudioSource> source;
};
