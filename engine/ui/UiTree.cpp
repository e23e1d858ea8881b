/*
 * Finds the canvases a UI walk starts from and folds canvas groups into the state passed down the
 * hierarchy. It also holds the two statics behind the walk: a reusable canvas list and a nesting
 * counter. The walk takes the shared list only at depth zero, so a nested walk cannot clear the
 * list being iterated.
 */
#include "engine/ui/UiTree.h"

namespace engine {
namespace {

void FindCanvases(const SceneObject& object, std::vector<const Canvas*>& out) {
    if (!object.ActiveInHierarchy()) {
        return;
    }
    if (const auto* canvas = object.GetComponentOfKind<Canvas>(ComponentKind::Canvas); canvas != nullptr) {
        // A canvas inside this one is an ordinary element of it.
        if (canvas->IsActiveAndEnabled()) {
            out.push_back(canvas);
        }
        // Reached for a disabled canvas too, so canvases beneath it are not collected in its
        // place.
        return;
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        FindCanvases(*object.GetChild(i), out);
    }
}

} // namespace

std::vector<const Canvas*>& UiTree::Scratch() {
    static std::vector<const Canvas*> scratch;
    return scratch;
}

int& UiTree::Depth() {
    static int depth = 0;
    return depth;
}

void UiTree::CollectCanvases(const Scene& scene, std::vector<const Canvas*>& out) {
    out.clear();
    for (std::size_t i = 0; i < scene.RootCount(); ++i) {
        FindCanvases(*scene.GetRoot(i), out);
    }
    // Insertion sort: stable and free of allocation, and there are few canvases.
    for (std::size_t i = 1; i < out.size(); ++i) {
        const Canvas* moving = out[i];
        std::size_t j = i;
        // The strict comparison leaves equal orders in scene order: A(2), B(1), C(1) becomes B, C,
        // A.
        while (j > 0 && out[j - 1]->SortingOrder() > moving->SortingOrder()) {
            out[j] = out[j - 1];
            --j;
        }
        out[j] = moving;
    }
}

// Several groups on one object combine: alphas multiply, and the flags hold only if each enabled
// group allows them. Under an inherited alpha of 0.5, a group of 0.5 gives 0.25.
UiGroupState UiTree::Apply(const SceneObject& object, UiGroupState inherited) {
    if (!object.HasComponentKind(ComponentKind::CanvasGroup)) {
        return inherited;
    }
    UiGroupState own;
    bool found = false;
    bool ignoreParents = false;
    for (const auto& component : object.Components()) {
        if (!component->Is(ComponentKind::CanvasGroup) || !component->Enabled()) {
            continue;
        }
        const auto* group = static_cast<const CanvasGroup*>(component.get());
        found = true;
        own.alpha *= group->Alpha();
        own.interactable = own.interactable && group->Interactable();
        own.blocksRaycasts = own.blocksRaycasts && group->BlocksRaycasts();
        ignoreParents = ignoreParents || group->IgnoreParentGroups();
    }
    if (!found) {
        return inherited;
    }
    // One enabled group that ignores its parents is enough to drop the inherited state for the
    // whole object.
    if (ignoreParents) {
        return own;
    }
    return UiGroupState{inherited.alpha * own.alpha, inherited.interactable && own.interactable,
                        inherited.blocksRaycasts && own.blocksRaycasts};
}

} // namespace engine
