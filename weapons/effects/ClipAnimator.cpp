/*
 * Plays one clip at a time by turning its elapsed time into a 0 to 1 position and writing the
 * curve values to the object's scale and the sprite's alpha. Enabling and triggers both restart
 * the time and apply the first frame at once, so no frame shows the previous clip's look.
 */
#include "weapons/effects/ClipAnimator.h"

#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/world/SpriteRenderer.h"

#include <cmath>

std::uint32_t ClipAnimator::StringToHash(std::string_view name) {
    // FNV-1a: stable across runs, so templates and objects agree.
    std::uint32_t hash = 2166136261U;
    for (char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619U;
    }
    return hash;
}

// The first clip with this hash wins and restarts even if it is already playing; an unknown hash
// leaves the current clip running.
void ClipAnimator::SetTrigger(std::uint32_t hash) {
    for (std::size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].trigger == hash) {
            current = i;
            time = 0.0F;
            Apply();
            return;
        }
    }
}

void ClipAnimator::OnEnable() {
    current = 0;
    time = 0.0F;
    Apply();
}

void ClipAnimator::Update() {
    if (clips.empty()) {
        return;
    }
    time += engine::Time::DeltaTime();
    const Clip& clip = clips[current];
    if (clip.loop && clip.length > 0.0F) {
        // Keeps the remainder rather than restarting at 0, so a loop does not drift: 1.05 s into a
        // 1 s clip continues at 0.05 s.
        time = std::fmod(time, clip.length);
    }
    Apply();
}

void ClipAnimator::Apply() const {
    if (clips.empty()) {
        return;
    }
    const Clip& clip = clips[current];
    // A clip that does not loop holds its final values once its time is up, and a clip of zero
    // length shows them at once.
    const float t = clip.length > 0.0F ? std::min(time / clip.length, 1.0F) : 1.0F;
    const float s = clip.scale.Evaluate(t);
    GetTransform().SetLocalScale({s, s, 1.0F});
    if (engine::SpriteRenderer* r = sprite.Get()) {
        engine::Color c = r->GetColor();
        c.a = clip.opacity.Evaluate(t);
        r->SetColor(c);
    }
}
