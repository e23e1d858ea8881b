#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "weapons/effects/AnimationCurve.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {
class SpriteRenderer;
}

// A small procedural animator: clips of a given length that scale and fade a sprite by their
// curves, entered by a named trigger (the first clip plays on enabling). The length of the last
// clip is what an effect that must end with its exit clip reads.
class ClipAnimator : public engine::Component {
public:
    struct Clip {
        std::uint32_t trigger = 0; // the hash of the trigger that enters it; 0 for the first clip
        float length = 1.0F;
        bool loop = false;
        AnimationCurve scale;
        AnimationCurve opacity;
    };

    static std::uint32_t StringToHash(std::string_view name);

    std::vector<Clip> clips;
    engine::Handle<engine::SpriteRenderer> sprite;

    void SetTrigger(std::uint32_t hash);
    float LastClipLength() const { return clips.empty() ? 0.0F : clips.back().length; }
    std::size_t CurrentClip() const { return current; }
    float ClipTime() const { return time; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Apply() const;

    std::size_t current = 0;
    float time = 0.0F;
};
