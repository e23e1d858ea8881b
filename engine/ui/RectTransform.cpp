/*
 * Stores only placement values and has UiLayout work out the rectangles on each call, so a changed
 * anchor or size shows in the next query.
 */
#include "engine/ui/RectTransform.h"

#include "engine/SceneObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiLayout.h"

namespace engine {

void RectTransform::Stretch(float margin) {
    anchorMin_ = Vector2(0.0F, 0.0F);
    anchorMax_ = Vector2(1.0F, 1.0F);
    anchoredPosition_ = Vector2();
    // The anchors already span the parent, so the size delta only shrinks it: margin 10 in a
    // parent 400 wide gives 380.
    sizeDelta_ = Vector2(-2.0F * margin, -2.0F * margin);
}

// Both anchors share one point and span nothing, so the size delta is the whole size. The pivot is
// kept, and `position` places that pivot.
void RectTransform::Place(Vector2 anchor, Vector2 position, Vector2 size) {
    anchorMin_ = anchor;
    anchorMax_ = anchor;
    anchoredPosition_ = position;
    sizeDelta_ = size;
}

Rect RectTransform::LocalRect() const {
    const SceneObject& self = GetSceneObject();
    UiFrame frame;
    // The parent's frame depends on the screen size, hence the active renderer's dimensions.
    if (self.Parent() != nullptr && UiLayout::FrameOf(*self.Parent(), static_cast<float>(Renderer::Active().Width()),
                                                      static_cast<float>(Renderer::Active().Height()), frame)) {
        return UiLayout::ChildFrame(frame, self).rect;
    }
    // No canvas above: lay out in an empty parent.
    return UiLayout::ChildFrame(UiFrame{}, self).rect;
}

Rect RectTransform::ScreenRect() const {
    return ScreenRect(static_cast<float>(Renderer::Active().Width()), static_cast<float>(Renderer::Active().Height()));
}

Rect RectTransform::ScreenRect(float screenWidth, float screenHeight) const {
    UiFrame frame;
    if (!UiLayout::FrameOf(GetSceneObject(), screenWidth, screenHeight, frame)) {
        return Rect{};
    }
    return frame.ScreenRect();
}

} // namespace engine
