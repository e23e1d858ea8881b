#pragma once

#include "core/tools/KestuEvent.h"
#include "engine/Component.h"

// Turns an animated float into a rotation: the value in degrees about each chosen axis.
class FloatToQuaternion : public engine::Component {
public:
    bool XAxis = false;
    bool YAxis = false;
    bool ZAxis = true;
    KestuEventQuaternion Target;

    void Set(float value);
};
