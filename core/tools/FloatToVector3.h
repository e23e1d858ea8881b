#pragma once

#include "core/tools/KestuEvent.h"
#include "engine/Component.h"

// Turns an animated float into a uniform scale (value, value, value).
class FloatToVector3 : public engine::Component {
public:
    KestuEventVector3 Target;

    void Set(float value);
};
