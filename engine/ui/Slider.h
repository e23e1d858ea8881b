#pragma once

#include "engine/Handle.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;
class SceneObject;

// A value between a minimum and a maximum, set by pressing or dragging along the track from
// left (minimum) to right (maximum). The track is the parent of the handle (else of the fill,
// else the slider's own object); the fill's right anchor and the handle's anchors follow the value.
class Slider : public Selectable, public IDragHandler {
public:
    float MinValue() const { return minValue_; }
    void SetMinValue(float value);
    float MaxValue() const { return maxValue_; }
    void SetMaxValue(float value);
    // Values are rounded to whole numbers.
    bool WholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool value);

    float Value() const { return value_; }
    // Clamps (and rounds) the value; onValueChanged runs when it changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // The value as a fraction of the range (0 when the range is empty).
    float NormalizedValue() const;
    void SetNormalizedValue(float fraction);

    RectTransform* FillRect() const { return fill_.Get(); }
    void SetFillRect(RectTransform* fill);
    RectTransform* HandleRect() const { return handle_.Get(); }
    void SetHandleRect(RectTransform* handle);

    UiEvent<float>& OnValueChanged() { return onValueChanged_; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

private:
    void Set(float value, bool notify);
    float Clamped(float value) const;
    void UpdateVisuals();
    void SetFromPointer(const PointerEventData& eventData);
    const SceneObject& Track() const;

    float minValue_ = 0.0F;
    float maxValue_ = 1.0F;
    float value_ = 0.0F;
    bool wholeNumbers_ = false;
    Handle<RectTransform> fill_;
    Handle<RectTransform> handle_;
    UiEvent<float> onValueChanged_;
};

} // namespace engine
