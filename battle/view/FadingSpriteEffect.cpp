/*
 * Plays a timed scale, alpha and spin over a set of sprites. Awake keeps each sprite's own alpha,
 * OnEnable rewinds the clock, and Update advances it until Duration, then hands the object back.
 * Pose works from elapsed_ alone, so a reused object needs no other reset.
 */
#include "battle/view/FadingSpriteEffect.h"

#include "core/tools/KestuPoolObject.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/world/SpriteRenderer.h"

#include <algorithm>

void FadingSpriteEffect::Awake() {
    alphas_.clear();
    for (engine::SpriteRenderer* r : renderers) {
        alphas_.push_back(r->GetColor().a);
    }
}

void FadingSpriteEffect::OnEnable() {
    elapsed_ = 0.0F;
    Pose();
}

void FadingSpriteEffect::Update() {
    elapsed_ += engine::Time::DeltaTime();
    if (elapsed_ >= Duration) {
        if (auto* pooled = GetComponent<KestuPoolObject>()) {
            pooled->ReturnToPool();
        } else {
            GetSceneObject().SetActive(false);
        }
        return;
    }
    Pose();
}

void FadingSpriteEffect::Pose() {
    float grow = GrowTime > 0.0F ? std::clamp(elapsed_ / GrowTime, 0.0F, 1.0F) : 1.0F;
    // Quadratic ease-out: halfway through GrowTime, grow is already 1 - 0.5 * 0.5 = 0.75.
    grow = 1.0F - (1.0F - grow) * (1.0F - grow);
    float scale = StartScale + (EndScale - StartScale) * grow;
    engine::Transform& transform = GetTransform();
    transform.SetLocalScale({scale, scale, 1.0F});
    float fadeStart = Duration - FadeTime;
    // With Duration 1 and FadeTime 0.5, 0.75 s gives 0.25 / 0.5 = 0.5. A FadeTime of 0 never
    // reaches the division.
    float alpha = elapsed_ <= fadeStart || FadeTime <= 0.0F ? 1.0F : std::max(0.0F, (Duration - elapsed_) / FadeTime);
    for (std::size_t i = 0; i < renderers.size() && i < alphas_.size(); ++i) {
        engine::Color c = renderers[i]->GetColor();
        // Scaling the current alpha instead would compound the fade from frame to frame.
        c.a = alphas_[i] * alpha;
        renderers[i]->SetColor(c);
    }
    if (Spin != 0.0F) {
        // Spin on a child so the pooled root keeps the rotation it was shown with.
        for (engine::SpriteRenderer* r : renderers) {
            if (&r->GetSceneObject() != &GetSceneObject()) {
                r->GetTransform().SetLocalRotation(engine::Quaternion::AngleZ(Spin * elapsed_));
            }
        }
    }
}
