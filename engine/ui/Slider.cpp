/*
 * Keeps a number inside a range and mirrors it in the anchors of a fill and a handle. Setters,
 * pointer presses and drags all end in Set, which clamps, stores, redraws and then optionally
 * notifies. Pointer input first becomes a fraction of the track's width, then a value. Range
 * setters change the limit before passing the current value through Set again, so the stored value
 * follows the new range.
 */
#include "engine/ui/Slider.h"

#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Slider::SetMinValue(float value) {
    // With whole numbers on, the limits are rounded too, so rounding a clamped value cannot push
    // it outside the range.
    minValue_ = wholeNumbers_ ? std::round(value) : value;
    Set(value_, true);
    // Set returns early when the value is unchanged, yet its fraction may have moved: value 5 in
    // 0..10 is 0.5, but in 4..10 it is about 0.17.
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    maxValue_ = wholeNumbers_ ? std::round(value) : value;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool value) {
    wholeNumbers_ = value;
    if (value) {
        minValue_ = std::round(minValue_);
        maxValue_ = std::round(maxValue_);
    }
    Set(value_, true);
}

void Slider::SetValue(float value) { Set(value, true); }

void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

float Slider::Clamped(float value) const {
    // The limits may be reversed; std::clamp needs the lower one first.
    float low = std::min(minValue_, maxValue_);
    float high = std::max(minValue_, maxValue_);
    float clamped = std::clamp(value, low, high);
    return wholeNumbers_ ? std::round(clamped) : clamped;
}

void Slider::Set(float value, bool notify) {
    float next = Clamped(value);
    // Stops repeat notifications, and ends the recursion when a listener sets the same value
    // again.
    if (next == value_) {
        return;
    }
    // Stored and shown before listeners run, so they read the new state from the slider.
    value_ = next;
    UpdateVisuals();
    if (notify) {
        onValueChanged_.Invoke(value_);
    }
}

float Slider::NormalizedValue() const {
    float range = maxValue_ - minValue_;
    // An empty range would divide by zero. A reversed range still works: value 7 from 10 to 0
    // gives -3 / -10 = 0.3.
    return range == 0.0F ? 0.0F : std::clamp((value_ - minValue_) / range, 0.0F, 1.0F);
}

void Slider::SetNormalizedValue(float fraction) {
    Set(minValue_ + (maxValue_ - minValue_) * std::clamp(fraction, 0.0F, 1.0F), true);
}

void Slider::SetFillRect(RectTransform* fill) {
    fill_ = Handle<RectTransform>(fill);
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* handle) {
    handle_ = Handle<RectTransform>(handle);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float fraction = NormalizedValue();
    if (RectTransform* fill = fill_.Get()) {
        // Only the x anchors are driven; each y anchor keeps what the layout gave it.
        fill->SetAnchorMin(Vector2(0.0F, fill->AnchorMin().y));
        fill->SetAnchorMax(Vector2(fraction, fill->AnchorMax().y));
    }
    if (RectTransform* handle = handle_.Get()) {
        // Both x anchors get the same fraction, so the handle moves along the track without
        // stretching.
        handle->SetAnchorMin(Vector2(fraction, handle->AnchorMin().y));
        handle->SetAnchorMax(Vector2(fraction, handle->AnchorMax().y));
    }
}

const SceneObject& Slider::Track() const {
    // The parent is measured because the handle itself moves with the value and would shift the
    // scale under the pointer.
    if (RectTransform* handle = handle_.Get(); handle != nullptr && handle->GetSceneObject().Parent() != nullptr) {
        return *handle->GetSceneObject().Parent();
    }
    if (RectTransform* fill = fill_.Get(); fill != nullptr && fill->GetSceneObject().Parent() != nullptr) {
        return *fill->GetSceneObject().Parent();
    }
    return GetSceneObject();
}

void Slider::SetFromPointer(const PointerEventData& eventData) {
    Vector2 normalized;
    // When the track has no canvas or no positive size, the value stays as it was. A pointer past
    // either end is clamped to that limit by SetNormalizedValue.
    if (UiGeometry::ScreenToNormalized(Track(), eventData.position, normalized)) {
        SetNormalizedValue(normalized.x);
    }
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    // The base class handles the press even when the slider is not interactable; only the value
    // change is guarded.
    Selectable::OnPointerDown(eventData);
    if (IsActiveAndEnabled() && IsInteractable()) {
        SetFromPointer(eventData);
    }
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (IsActiveAndEnabled() && IsInteractable()) {
        SetFromPointer(eventData);
    }
}

} // namespace engine
