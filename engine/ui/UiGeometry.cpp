/*
 * Converts between screen points and an element's own space by inverting the frame that UiLayout
 * computes for the active renderer's size. ScreenToLocal undoes the steps in reverse order: canvas
 * scale and y direction, element offset and scale, then rotation about the pivot.
 * ScreenToNormalized builds on it. The output parameter is written only on success.
 */
#include "engine/ui/UiGeometry.h"

#include "engine/SceneObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiLayout.h"

#include <cmath>

namespace engine {
namespace {

bool Frame(const SceneObject& element, UiFrame& frame) {
    return UiLayout::FrameOf(element, static_cast<float>(Renderer::Active().Width()),
                             static_cast<float>(Renderer::Active().Height()), frame);
}

} // namespace

bool UiGeometry::ScreenToLocal(const SceneObject& element, Vector2 screenPoint, Vector2& local) {
    UiFrame frame;
    // Each of these scales is a divisor below; an element scaled to zero has no inverse.
    if (!Frame(element, frame) || frame.canvasScale == 0.0F || frame.scaleX == 0.0F || frame.scaleY == 0.0F) {
        return false;
    }
    float canvasX = screenPoint.x / frame.canvasScale;
    // Flips y while leaving pixels: at height 1080 and canvas scale 2, screen y 200 becomes (1080
    // - 200) / 2 = 440.
    float canvasY = (frame.screenHeight - screenPoint.y) / frame.canvasScale;
    float x = (canvasX - frame.offsetX) / frame.scaleX;
    float y = (canvasY - frame.offsetY) / frame.scaleY;
    // Rotation happens about the pivot, so the point is made relative to it first.
    float dx = x - (frame.rect.x + frame.pivot.x * frame.rect.width);
    float dy = y - (frame.rect.y + frame.pivot.y * frame.rect.height);
    if (frame.rotation != 0.0F) {
        // The element turns clockwise on the screen; turning the point back is counter-clockwise.
        float radians = frame.rotation * Deg2Rad;
        float c = std::cos(radians);
        float s = std::sin(radians);
        // For an element turned 90 degrees clockwise, a point one unit to the right, (1, 0),
        // becomes (0, 1): its top edge now faces right.
        float rx = dx * c - dy * s;
        dy = dx * s + dy * c;
        dx = rx;
    }
    local = Vector2(dx, dy);
    return true;
}

bool UiGeometry::ScreenToNormalized(const SceneObject& element, Vector2 screenPoint, Vector2& normalized) {
    UiFrame frame;
    Vector2 local;
    // The frame is fetched here as well because the rectangle's size and pivot are needed to scale
    // the local point.
    if (!Frame(element, frame) || !ScreenToLocal(element, screenPoint, local) || frame.rect.width <= 0.0F ||
        frame.rect.height <= 0.0F) {
        return false;
    }
    // Adding the pivot moves the origin from the pivot to the bottom-left corner: x -50 in a width
    // of 200 with pivot 0.5 gives 0.25.
    normalized = Vector2(local.x / frame.rect.width + frame.pivot.x, local.y / frame.rect.height + frame.pivot.y);
    return true;
}

bool UiGeometry::ScreenCentre(const SceneObject& element, Vector2& centre) {
    UiFrame frame;
    if (!Frame(element, frame)) {
        return false;
    }
    Rect rect = frame.ScreenRect();
    centre = Vector2(rect.x + rect.width * 0.5F, rect.y + rect.height * 0.5F);
    return true;
}

} // namespace engine
