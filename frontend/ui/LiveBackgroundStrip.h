#pragma once

#include "core/tools/Timeline.h"
#include "engine/Component.h"

namespace engine {
class RectTransform;
}

// One strip crossing its parent rectangle from left to right, waiting `StartDelaySeconds` before
// each pass. Driven by LiveBackgroundStrips.
class LiveBackgroundStrip : public engine::Component {
public:
    float Speed = 100.0F;
    float StartDelaySeconds = 0.0F;
    // The first pass starts where the layout put the strip instead of at the left edge.
    bool RunFromStartPosition = false;

    void Init();
    void UpdateState();

    bool IsFlying() const { return isFly; }
    float StartPosition() const { return startPosition; }
    float EndPosition() const { return endPosition; }

private:
    void MeasureWidths();

    Timeline timeline;
    engine::RectTransform* rect = nullptr;
    engine::RectTransform* parent = nullptr;
    bool isFly = false;
    float startPosition = 0.0F;
    float endPosition = 0.0F;
};
