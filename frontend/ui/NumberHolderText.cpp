/*
 * Shows a number that rises and fades, then hands its object back to the pool. Build assembles the
 * object, and Activate sets the text and restarts the animator, whose state drives Pose as it
 * plays. Update ends the show when the state has played through, OnDisable when the object is
 * switched off early; both go through Finish. The isActive flag ties them together, so one
 * Activate leads to at most one return.
 */
#include "frontend/ui/NumberHolderText.h"

#include "battle/BattleSortingLayers.h"
#include "battle/view/BugArt.h"
#include "battle/view/PlayerEffects.h"
#include "core/tools/KestuPoolObject.h"
#include "engine/Animator.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/world/TextMesh.h"

#include <algorithm>

KestuPoolObject* NumberHolderText::PoolObject() const { return GetComponent<KestuPoolObject>(); }

// Pose works from these stored rest values, not from the current ones, so offsets and fades don't
// pile up over frames or reuses.
void NumberHolderText::Awake() {
    if (text != nullptr) {
        textStart_ = text->GetTransform().LocalPosition();
    }
    if (backing != nullptr) {
        backingAlpha_ = backing->GetColor().a;
    }
}

void NumberHolderText::Activate(const std::string& value, engine::Color color) {
    // One counter for all numbers, raised before use: the first showing is 1, and 0 stays free to
    // mean "not showing". A reused object gets a new value.
    static std::uint64_t showings = 0;
    showing_ = ++showings;
    color_ = color;
    for (engine::TextMesh* t : {text, backing}) {
        if (t != nullptr) {
            t->SetText(value);
            t->SetSortingLayerName(Layer);
            t->SetSortingOrder(t == text ? LayerOrder : LayerOrder - 1);
        }
    }
    isActive = true;
    if (Animation != nullptr) {
        Animation->Restart();
    } else {
        Pose(0.0F);
    }
}

void NumberHolderText::Update() {
    // With no animator the number has nothing to wait for.
    if (isActive && (Animation == nullptr || Animation->NormalizedTime() >= 1.0F)) {
        Finish();
    }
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

void NumberHolderText::Pose(float normalizedTime) {
    float t = std::clamp(normalizedTime, 0.0F, 1.0F);
    // Ease-out: at t = 0.5 the factor is 1 - 0.25 = 0.75, so a Rise of 0.9 gives 0.675.
    float rise = Rise * (1.0F - (1.0F - t) * (1.0F - t));
    // With FadeFrom 0.45, t = 0.725 gives 1 - 0.275 / 0.55 = 0.5. A FadeFrom of 1 never divides by
    // zero, as t can't exceed it.
    float alpha = t <= FadeFrom ? 1.0F : 1.0F - (t - FadeFrom) / (1.0F - FadeFrom);
    if (text != nullptr) {
        text->GetTransform().SetLocalPosition({textStart_.x, textStart_.y + rise, textStart_.z});
        text->SetColor({color_.r, color_.g, color_.b, color_.a * alpha});
    }
    if (backing != nullptr) {
        engine::Color c = backing->GetColor();
        c.a = backingAlpha_ * alpha;
        backing->SetColor(c);
    }
}

void NumberHolderText::Finish() {
    // Cleared before the return, so an OnDisable set off by it finds nothing left to finish.
    isActive = false;
    if (KestuPoolObject* pooled = PoolObject()) {
        pooled->ReturnToPool();
    }
}

void NumberHolderText::Build(engine::SceneObject& root) {
    root.AddComponent<KestuPoolObject>();
    // The animator goes first so that a frame moves it on before the number looks at its time.
    auto* animator = root.AddComponent<engine::Animator>();
    auto* number = root.AddComponent<NumberHolderText>();
    number->Layer = BattleSortingLayers::Overlay;
    number->LayerOrder = 20;
    // Starts just over the life bar.
    engine::SceneObject* label = root.GetScene().CreateObject("Text", &root);
    label->GetTransform().SetLocalPosition({0.0F, 1.55F, 0.0F});
    // A child of the label, so it rises with the text and Pose needs to change just its alpha.
    engine::SceneObject* shade = root.GetScene().CreateObject("Backing", label);
    shade->GetTransform().SetLocalPosition({0.03F, -0.03F, 0.0F});
    for (engine::SceneObject* o : {label, shade}) {
        auto* t = o->AddComponent<engine::TextMesh>();
        t->SetCharacterSize(0.42F);
        t->SetBold(true);
        (o == label ? number->text : number->backing) = t;
    }
    number->backing->SetColor({0.0F, 0.0F, 0.0F, 0.7F});
    number->Animation = animator;
    animator->AddState(ShowState, 1.0F, false, [number](float t) { number->Pose(t); });
}

void NumberHolderText::Register() {
    engine::TemplateRegistry::Register(PlayerEffects::Folder, BugArt::NumberTemplateName, Build);
}
