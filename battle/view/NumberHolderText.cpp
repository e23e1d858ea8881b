/*
 * Animates a text and its optional backing from one clock, elapsed_. Awake records the resting
 * position and the backing's alpha, Activate restarts the play, and Update poses it until the
 * normalized time reaches 1. Finish is the shared end for a completed play and for one cut short
 * by OnDisable, with isActive guarding against ending twice.
 */
#include "battle/view/NumberHolderText.h"

#include "core/tools/KestuPoolObject.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/world/TextMesh.h"

#include <algorithm>

KestuPoolObject* NumberHolderText::PoolObject() const { return GetComponent<KestuPoolObject>(); }

void NumberHolderText::Awake() {
    if (text != nullptr) {
        textStart_ = text->GetTransform().LocalPosition();
    }
    if (backing != nullptr) {
        backingAlpha_ = backing->GetColor().a;
    }
}

void NumberHolderText::Activate(const std::string& value, engine::Color color) {
    color_ = color;
    for (engine::TextMesh* t : {text, backing}) {
        if (t != nullptr) {
            t->SetText(value);
            t->SetSortingLayerName(Layer);
            // The backing sits one order below the text in the same layer, so it draws behind it.
            t->SetSortingOrder(t == text ? LayerOrder : LayerOrder - 1);
        }
    }
    elapsed_ = 0.0F;
    isActive = true;
    Pose();
}

void NumberHolderText::Update() {
    if (!isActive) {
        return;
    }
    elapsed_ += engine::Time::DeltaTime();
    if (NormalizedTime() >= 1.0F) {
        Finish();
        return;
    }
    Pose();
}

void NumberHolderText::OnDisable() {
    if (!isActive) {
        return;
    }
    // A number torn down with its scene has no pool left to go back to.
    if (GetSceneObject().IsDestroyed()) {
        isActive = false;
        return;
    }
    Finish();
}

void NumberHolderText::Pose() {
    float t = std::clamp(NormalizedTime(), 0.0F, 1.0F);
    // Quick at first, settling toward the top.
    float rise = Rise * (1.0F - (1.0F - t) * (1.0F - t));
    // With FadeFrom 0.45, t = 0.725 gives 1 - 0.275 / 0.55 = 0.5. A FadeFrom of 1 never divides by
    // zero, since t is clamped to 1.
    float alpha = t <= FadeFrom ? 1.0F : 1.0F - (t - FadeFrom) / (1.0F - FadeFrom);
    engine::Vector3 at{textStart_.x, textStart_.y + rise, textStart_.z};
    if (text != nullptr) {
        text->GetTransform().SetLocalPosition(at);
        text->SetColor({color_.r, color_.g, color_.b, color_.a * alpha});
    }
    if (backing != nullptr) {
        engine::Color c = backing->GetColor();
        c.a = backingAlpha_ * alpha;
        backing->SetColor(c);
    }
}

void NumberHolderText::Finish() {
    // Cleared before the return: if that disables the object, OnDisable sees an ended play and
    // does not return it again.
    isActive = false;
    if (KestuPoolObject* pooled = PoolObject()) {
        pooled->ReturnToPool();
    }
}
