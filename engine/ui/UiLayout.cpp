/*
 * Computes where elements land on the screen by composing frames from the root canvas down.
 * CanvasFrame starts the chain, ChildFrame applies one element's anchors, offsets, scale and
 * rotation to its parent's frame, and FrameOf walks up the parents to run that chain for a single
 * object. Rectangles stay unscaled in local units; scale and offset are kept beside them and
 * applied by ToScreen. Rotation is only summed, so callers that need it apply it themselves.
 */
#include "engine/ui/UiLayout.h"

#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

Vector2 UiFrame::ToScreen(Vector2 local) const {
    float canvasX = offsetX + scaleX * local.x;
    float canvasY = offsetY + scaleY * local.y;
    // The y axis flips here: canvas y grows upwards from the bottom, screen y downwards from the
    // top.
    return Vector2(canvasX * canvasScale, screenHeight - canvasY * canvasScale);
}

Rect UiFrame::ScreenRect() const {
    // A negative size (margins wider than the parent) shows nothing; a negative scale mirrors.
    Vector2 a = ToScreen(Vector2(rect.x, rect.y));
    Vector2 b = ToScreen(Vector2(rect.x + std::max(rect.width, 0.0F), rect.y + std::max(rect.height, 0.0F)));
    // The y flip, and any negative scale, can swap the corners, so the edges are sorted to give a
    // width and height of zero or more.
    float left = std::min(a.x, b.x);
    float top = std::min(a.y, b.y);
    return Rect{left, top, std::max(a.x, b.x) - left, std::max(a.y, b.y) - top};
}

// Absolute values keep mirrored elements at a positive size.
float UiFrame::PixelScale() const { return canvasScale * std::min(std::abs(scaleX), std::abs(scaleY)); }

UiFrame UiLayout::CanvasFrame(const SceneObject& canvasObject, float screenWidth, float screenHeight) {
    UiFrame frame;
    const auto* canvas = canvasObject.GetComponentOfKind<Canvas>(ComponentKind::Canvas);
    float scale = canvas != nullptr ? canvas->ScaleFactor(screenWidth, screenHeight) : 1.0F;
    frame.canvasScale = scale;
    frame.screenHeight = screenHeight;
    // The canvas covers the whole screen in its own units: 1920 x 1080 at scale 2 is 960 x 540.
    frame.rect = Rect{0.0F, 0.0F, screenWidth / scale, screenHeight / scale};
    return frame;
}

UiFrame UiLayout::ChildFrame(const UiFrame& parent, const SceneObject& child) {
    // Copying the parent carries over the canvas scale, screen height and rotation, and gives an
    // object without a RectTransform its parent's rectangle.
    UiFrame frame = parent;
    const auto* rt = child.GetComponentOfKind<RectTransform>(ComponentKind::RectTransform);
    if (rt == nullptr) {
        frame.pivot = Vector2(0.5F, 0.5F);
        return frame;
    }
    const Rect& p = parent.rect;
    Vector2 anchorMin = rt->AnchorMin();
    Vector2 anchorMax = rt->AnchorMax();
    Vector2 pivot = rt->Pivot();
    // Anchors are fractions of the parent's rectangle. With parent x 0 and width 400, anchors 0.25
    // and 0.75 give 100 and 300.
    float minX = p.x + anchorMin.x * p.width;
    float minY = p.y + anchorMin.y * p.height;
    float maxX = p.x + anchorMax.x * p.width;
    float maxY = p.y + anchorMax.y * p.height;
    // The size delta is added to the anchor span: a span of 200 with -20 gives 180. Equal anchors
    // leave the delta as the full size.
    float width = (maxX - minX) + rt->SizeDelta().x;
    float height = (maxY - minY) + rt->SizeDelta().y;
    const Transform& transform = child.GetTransform();
    Vector3 offset = transform.LocalPosition();
    // The pivot is placed first and the rectangle built around it: span 100..300, pivot 0.5 and no
    // offsets give 200, so a width of 180 starts at 110.
    float pivotX = minX + (maxX - minX) * pivot.x + rt->AnchoredPosition().x + offset.x;
    float pivotY = minY + (maxY - minY) * pivot.y + rt->AnchoredPosition().y + offset.y;
    frame.rect = Rect{pivotX - width * pivot.x, pivotY - height * pivot.y, width, height};
    frame.pivot = pivot;

    // The element scales about its pivot: local' = pivot + scale * (local - pivot).
    Vector3 scale = transform.LocalScale();
    // Puts the pivot scaling into the parent's mapping so that the pivot stays put. With parent
    // offset 0 and scale 1, pivot 200 and scale 2 give offset -200, and local 200 still maps to
    // 200.
    frame.offsetX = parent.offsetX + parent.scaleX * (pivotX - scale.x * pivotX);
    frame.offsetY = parent.offsetY + parent.scaleY * (pivotY - scale.y * pivotY);
    frame.scaleX = parent.scaleX * scale.x;
    frame.scaleY = parent.scaleY * scale.y;
    Quaternion rotation = transform.LocalRotation();
    if (!(rotation == Quaternion::Identity())) {
        // Angles above 180 are read as negative turns: 350 becomes -10, which adds 10 degrees
        // clockwise.
        float degrees = rotation.EulerAngles().z;
        // Counter-clockwise in y-up space reads clockwise-negative on the screen.
        frame.rotation = parent.rotation - (degrees > 180.0F ? degrees - 360.0F : degrees);
    }
    return frame;
}

bool UiLayout::FrameOf(const SceneObject& object, float screenWidth, float screenHeight, UiFrame& out) {
    // Parents are resolved first, so a canvas nested under another is laid out as an ordinary
    // child. Only when nothing above yields a frame can the object's own canvas start one. On
    // failure `out` is untouched.
    if (const SceneObject* parent = object.Parent();
        parent != nullptr && FrameOf(*parent, screenWidth, screenHeight, out)) {
        out = ChildFrame(out, object);
        return true;
    }
    if (object.GetComponentOfKind<Canvas>(ComponentKind::Canvas) != nullptr) {
        out = CanvasFrame(object, screenWidth, screenHeight);
        return true;
    }
    return false;
}

} // namespace engine
