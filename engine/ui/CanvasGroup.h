#pragma once

#include "engine/Component.h"

namespace engine {

class SceneObject;

// Alpha and input switches for a whole subtree. The effective values combine every enabled group
// from the element up to (and including) the first object whose group ignores its parent groups:
// alphas multiply, and interactable and blocks-raycasts hold only when every such group says so.
class CanvasGroup : public Component {
public:
    CanvasGroup() : Component(ComponentKind::CanvasGroup) {}

    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha);
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool value) { interactable_ = value; }
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool value) { blocksRaycasts_ = value; }
    bool IgnoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool value) { ignoreParentGroups_ = value; }

    // The effective values at `object` (1 and true when no group is above it).
    static float EffectiveAlpha(const SceneObject& object);
    static bool IsInteractable(const SceneObject& object);
    static bool BlocksRaycastsAt(const SceneObject& object);

private:
    float alpha_ = 1.0F;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

} // namespace engine
