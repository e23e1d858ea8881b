#pragma once

#include "engine/Math.h"

namespace engine {

class SceneObject;

// How one UI element's local space maps to the screen. Local and canvas spaces have their origin
// at the bottom-left and y up (as anchors and anchored positions read); the screen has y down.
struct UiFrame {
    Rect rect;           // the element's rectangle in its own local units
    float scaleX = 1.0F; // local to canvas: canvas = offset + scale * local
    float scaleY = 1.0F;
    float offsetX = 0.0F;
    float offsetY = 0.0F;
    float rotation = 0.0F;     // degrees clockwise on screen, summed down the tree
    Vector2 pivot{0.5F, 0.5F}; // the element's pivot, as a fraction of `rect`
    float canvasScale = 1.0F;  // screen pixels per canvas unit
    float screenHeight = 0.0F;

    // A local point on the screen.
    Vector2 ToScreen(Vector2 local) const;
    // `rect` on the screen (top-left origin, y down), before rotation.
    Rect ScreenRect() const;
    // Screen pixels per local unit (the smaller axis), for text sizes and borders.
    float PixelScale() const;
};

// The layout math of rect transforms, shared by the render pass, the raycaster and queries.
class UiLayout {
public:
    // The frame of a root canvas on a screen of the given size.
    static UiFrame CanvasFrame(const SceneObject& canvasObject, float screenWidth, float screenHeight);
    // The frame of `child` inside its parent's frame (from its RectTransform and Transform; an
    // object without a RectTransform fills its parent).
    static UiFrame ChildFrame(const UiFrame& parent, const SceneObject& child);
    // The frame of `object` under its topmost canvas; false when no canvas is above it.
    static bool FrameOf(const SceneObject& object, float screenWidth, float screenHeight, UiFrame& out);
};

} // namespace engine
