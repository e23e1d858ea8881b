#pragma once

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiLayout.h"

#include <vector>

namespace engine {

// What the canvas groups above an element add up to.
struct UiGroupState {
    float alpha = 1.0F;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Walks the UI of a scene in draw order; shared by the render pass and the raycaster.
class UiTree {
public:
    // The active, enabled root canvases (no canvas above them), ordered by sorting order and then
    // by scene order. Reuses `out`'s storage.
    static void CollectCanvases(const Scene& scene, std::vector<const Canvas*>& out);

    // Applies the enabled groups of `object` to the state inherited from its parent.
    static UiGroupState Apply(const SceneObject& object, UiGroupState inherited);

    // Calls visit(object, frame, state) for every active element of every root canvas, parents
    // before children, siblings in order.
    template <typename Visit>
    static void ForEach(const Scene& scene, float screenWidth, float screenHeight, Visit&& visit) {
        // The shared list spares an idle frame any allocation; a walk started inside a walk
        // takes a list of its own.
        std::vector<const Canvas*> nestedList;
        bool outermost = Depth() == 0;
        std::vector<const Canvas*>& canvases = outermost ? Scratch() : nestedList;
        CollectCanvases(scene, canvases);
        ++Depth();
        struct Leave {
            ~Leave() { --Depth(); }
        } leave;
        for (std::size_t i = 0; i < canvases.size(); ++i) {
            const SceneObject& root = canvases[i]->GetSceneObject();
            UiFrame frame = UiLayout::CanvasFrame(root, screenWidth, screenHeight);
            Walk(root, frame, Apply(root, UiGroupState{}), visit);
        }
    }

private:
    static std::vector<const Canvas*>& Scratch();
    static int& Depth();

    template <typename Visit>
    static void Walk(const SceneObject& object, const UiFrame& frame, const UiGroupState& state, Visit& visit) {
        visit(object, frame, state);
        for (std::size_t i = 0; i < object.ChildCount(); ++i) {
            const SceneObject* child = object.GetChild(i);
            if (!child->ActiveInHierarchy()) {
                continue;
            }
            Walk(*child, UiLayout::ChildFrame(frame, *child), Apply(*child, state), visit);
        }
    }
};

} // namespace engine
