#pragma once

#include <vector>

#include "core/tools/Ease.h"
#include "core/tools/KestuEvent.h"
#include "engine/Component.h"
#include "engine/Math.h"

// Turns an animated float into a position on one leg of a path, each axis eased on its own.
class EasedPath : public engine::Component {
public:
    struct PathPoint {
        engine::Vector3 startPosition;
        engine::Vector3 endPosition;
        Ease easingX = Ease::Linear;
        Ease easingY = Ease::Linear;
        Ease easingZ = Ease::Linear;
    };

    std::vector<PathPoint> path;
    KestuEventVector3 Target;
    int currentIndex = 0;

    // The position on the current leg at value; past the last leg the index wraps to 0 and
    // nothing is sent.
    void Set(float value);
    void IncreaseIndex() { ++currentIndex; }
    void ResetIndex() { currentIndex = 0; }
};
