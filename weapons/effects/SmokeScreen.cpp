/*
 * Runs a smoke puff through Grow, Hold and Hide on one shared timeline, which is restarted with
 * the next phase's duration at each change. Apply writes scale and alpha together. When the fade
 * is complete the puff goes idle and returns to its pool, so StartAnimation must be called again
 * for each reuse.
 */
#include "weapons/effects/SmokeScreen.h"

#include "core/tools/KestuPoolObject.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/world/SpriteRenderer.h"

void SmokeScreen::StartAnimation(float targetSize, float time, float targetOpacity) {
    size = targetSize;
    opacity = targetOpacity;
    holdTime = time;
    phase = Phase::Grow;
    timeline.StartAnimation(showTime);
    // The opacity starts from the start-size value, as the puffs were tuned.
    Apply(startSize, startSize);
}

void SmokeScreen::Update() {
    // Read once before the switch, so a phase entered in this frame is first evaluated in the next
    // one, against its own duration.
    const float p = timeline.GetProgress();
    switch (phase) {
    case Phase::Idle:
        return;
    case Phase::Grow:
        // Both values run from startSize to their targets: with startSize 0.2, size 1.2 and
        // opacity 0.8, half way gives scale 0.7 and alpha 0.5.
        Apply(startSize + (size - startSize) * p, startSize + (opacity - startSize) * p);
        if (p >= 1.0F) {
            phase = Phase::Hold;
            timeline.StartAnimation(holdTime);
        }
        return;
    case Phase::Hold:
        if (p >= 1.0F) {
            phase = Phase::Hide;
            timeline.StartAnimation(hideTime);
        }
        return;
    case Phase::Hide:
        // Continues from the values Grow ended on, so there is no jump; at the end the scale is
        // size + overSize and the alpha is 0.
        Apply(size + overSize * p, opacity * (1.0F - p));
        if (p >= 1.0F) {
            // Set before the return to the pool, so the object goes back idle and later updates do
            // not return it again.
            phase = Phase::Idle;
            Remove();
        }
        return;
    }
}

float SmokeScreen::Scale() const { return GetTransform().LocalScale().x; }

float SmokeScreen::Opacity() const {
    const engine::SpriteRenderer* sprite = imgSmoke.Get();
    return sprite != nullptr ? sprite->GetColor().a : 0.0F;
}

void SmokeScreen::Apply(float scale, float alpha) {
    GetTransform().SetLocalScale({scale, scale, 1.0F});
    if (engine::SpriteRenderer* sprite = imgSmoke.Get()) {
        engine::Color c = sprite->GetColor();
        c.a = alpha;
        sprite->SetColor(c);
    }
}

void SmokeScreen::Remove() {
    // Without the pool component the object simply stays, idle and fully transparent.
    if (auto* pooled = GetComponent<KestuPoolObject>()) {
        pooled->ReturnToPool();
    }
}
