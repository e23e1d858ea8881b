#include "engine/ui/CanvasGroup.h"

#include "engine/SceneObject.h"

#include <algorithm>

namespace engine {
namespace {

// Calls `visit` with every group that counts at `object`, nearest object first. All groups of one
// object count; when one of them ignores parent groups, the objects above do not.
template <typename Visit>
void ForEachGroup(const SceneObject& object, Visit visit) {
    for (const SceneObject* o = &object; o != nullptr; o = o->Parent()) {
        if (!o->HasComponentKind(ComponentKind::CanvasGroup)) {
            continue;
        }
        bool ignoreParents = false;
        for (const auto& component : o->Components()) {
            if (!component->Is(ComponentKind::CanvasGroup) || !component->Enabled()) {
                continue;
            }
            const auto* group = static_cast<const CanvasGroup*>(component.get());
            visit(*group);
            ignoreParents = ignoreParents || group->IgnoreParentGroups();
        }
        if (ignoreParents) {
            return;
        }
    }
}

} // namespace

void CanvasGroup::SetAlpha(float alpha) { alpha_ = std::clamp(alpha, 0.0F, 1.0F); }

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
    float alpha = 1.0F;
    ForEachGroup(object, [&alpha](const CanvasGroup& group) { alpha *= group.Alpha(); });
    return alpha;
}

bool CanvasGroup::IsInteractable(const SceneObject& object) {
    bool interactable = true;
    ForEachGroup(object,
                 [&interactable](const CanvasGroup& group) { interactable = interactable && group.Interactable(); });
    return interactable;
}

bool CanvasGroup::BlocksRaycastsAt(const SceneObject& object) {
    bool blocks = true;
    ForEachGroup(object, [&blocks](const CanvasGroup& group) { blocks = blocks && group.BlocksRaycasts(); });
    return blocks;
}

} // namespace engine
