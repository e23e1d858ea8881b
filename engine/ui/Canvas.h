#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// The root of a UI tree. Its subtree is laid out in canvas units, a reference resolution scaled to
// the screen (match the width, the height or a blend), and drawn in sibling order after the
// canvases of lower sorting order. A canvas inside another canvas is an ordinary element.
class Canvas : public Component {
public:
    Canvas() : Component(ComponentKind::Canvas) {}

    // The game is landscape for phones.
    static constexpr Vector2 DefaultReferenceResolution{1920.0F, 1080.0F};

    Vector2 ReferenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vector2 value) { referenceResolution_ = value; }
    // 0 matches the width, 1 the height; values between blend them (logarithmically).
    float MatchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float value) { match_ = value; }
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int value) { sortingOrder_ = value; }

    // Screen pixels per canvas unit on a screen of the given size.
    float ScaleFactor(float screenWidth, float screenHeight) const;
    // The same on the active renderer's screen.
    float ScaleFactor() const;

private:
    Vector2 referenceResolution_ = DefaultReferenceResolution;
    float match_ = 0.5F;
    int sortingOrder_ = 0;
};

} // namespace engine
