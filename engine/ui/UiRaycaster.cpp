/*
 * Collects the graphics under a screen point by walking the UI tree and testing each rectangle.
 * The tree walk supplies each object's frame and group state; Holds does the test, including
 * rotation. Hits are appended in walk order, so the last one is on top, and Topmost relies on
 * that.
 */
#include "engine/ui/UiRaycaster.h"

#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiTree.h"

#include <cmath>

namespace engine {
namespace {

// Whether the point lies in the frame's rectangle turned about its pivot.
bool Holds(const UiFrame& frame, const Rect& rect, Vector2 point) {
    // Instead of turning the rectangle, the point is turned back about the pivot and tested
    // against the unrotated rectangle.
    if (frame.rotation != 0.0F) {
        float pivotX = rect.x + frame.pivot.x * rect.width;
        // Pivot y counts from the bottom but screen y from the top, hence 1 - pivot.y: pivot 0
        // lies at the rectangle's lower edge.
        float pivotY = rect.y + (1.0F - frame.pivot.y) * rect.height;
        // With y down, a positive angle in this formula turns clockwise, so the negative undoes
        // the element's turn. At 90 degrees, a point one pixel to the right ends up one pixel
        // above the pivot.
        float radians = -frame.rotation * Deg2Rad;
        float dx = point.x - pivotX;
        float dy = point.y - pivotY;
        point = Vector2(pivotX + dx * std::cos(radians) - dy * std::sin(radians),
                        pivotY + dx * std::sin(radians) + dy * std::cos(radians));
    }
    return rect.Contains(point);
}

} // namespace

void UiRaycaster::RaycastAll(const Scene& scene, Vector2 screenPoint, std::vector<UiRaycastResult>& out) {
    RaycastAll(scene, screenPoint, static_cast<float>(Renderer::Active().Width()),
               static_cast<float>(Renderer::Active().Height()), out);
}

void UiRaycaster::RaycastAll(const Scene& scene, Vector2 screenPoint, float screenWidth, float screenHeight,
                             std::vector<UiRaycastResult>& out) {
    out.clear();
    int order = 0;
    UiTree::ForEach(scene, screenWidth, screenHeight,
                    [&](const SceneObject& object, const UiFrame& frame, const UiGroupState& state) {
                        // Skips objects without a graphic before looping over their components.
                        if (!object.HasComponentKind(ComponentKind::Graphic)) {
                            return;
                        }
                        for (const auto& component : object.Components()) {
                            if (!component->Is(ComponentKind::Graphic) || !component->IsActiveAndEnabled()) {
                                continue;
                            }
                            auto* graphic = static_cast<Graphic*>(component.get());
                            // Counted before the target checks, so graphics that ignore the
                            // pointer still take a number: if the second of three does, the others
                            // have 0 and 2.
                            int drawOrder = order++;
                            if (!graphic->RaycastTarget() || !state.blocksRaycasts) {
                                continue;
                            }
                            Rect rect = frame.ScreenRect();
                            if (Holds(frame, rect, screenPoint)) {
                                // A hit in a group that is not interactable is still reported,
                                // with the flag passed on, so it can cover what lies beneath it.
                                out.push_back(UiRaycastResult{&graphic->GetSceneObject(), graphic, rect, drawOrder,
                                                              state.interactable});
                            }
                        }
                    });
}

SceneObject* UiRaycaster::Topmost(const Scene& scene, Vector2 screenPoint) {
    // Static so its storage is reused from call to call; RaycastAll clears the old hits first.
    static std::vector<UiRaycastResult> hits;
    RaycastAll(scene, screenPoint, hits);
    return hits.empty() ? nullptr : hits.back().object;
}

} // namespace engine
