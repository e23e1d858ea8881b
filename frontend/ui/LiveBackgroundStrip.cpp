/*
 * Alternates between waiting out a delay and moving a strip right until it passes the end
 * position, then puts it back at the start. Init must run first, as it finds the rectangles and
 * starts the first delay.
 */
#include "frontend/ui/LiveBackgroundStrip.h"

#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"

void LiveBackgroundStrip::MeasureWidths() {
    float own = rect != nullptr ? rect->LocalRect().width : 0.0F;
    float across = parent != nullptr ? parent->LocalRect().width : 0.0F;
    // A strip 300 wide in a parent 1920 wide runs from -300 to 2220.
    startPosition = -own;
    endPosition = across + own;
}

void LiveBackgroundStrip::Init() {
    rect = GetComponent<engine::RectTransform>();
    engine::SceneObject* up = GetSceneObject().Parent();
    parent = up != nullptr ? up->GetComponent<engine::RectTransform>() : nullptr;
    MeasureWidths();
    if (!RunFromStartPosition && rect != nullptr) {
        rect->SetAnchoredPosition({startPosition, rect->AnchoredPosition().y});
    }
    isFly = false;
    timeline.StartAnimation(StartDelaySeconds);
}

void LiveBackgroundStrip::UpdateState() {
    if (rect == nullptr) {
        return;
    }
    if (!isFly) {
        // The call that ends the wait only sets the flag; movement begins on the next one.
        isFly = timeline.GetProgress() >= 1.0F;
        return;
    }
    engine::Vector2 at = rect->AnchoredPosition();
    at.x += engine::Time::DeltaTime() * Speed;
    if (at.x >= endPosition) {
        // Measured again for each pass, so a resized parent takes effect.
        MeasureWidths();
        at.x = startPosition;
        isFly = false;
        timeline.StartAnimation(StartDelaySeconds);
    }
    rect->SetAnchoredPosition(at);
}
