#pragma once

#include <vector>

#include "core/tools/KestuEvent.h"
#include "engine/Component.h"
#include "engine/Math.h"

// Turns an animated float into a colour between two colours.
class FloatToColorRange : public engine::Component {
public:
    engine::Color start = engine::Color::White();
    engine::Color end = engine::Color::White();
    KestuEventColor Target;
    std::vector<KestuEventColor> Targets;

    // The colour at value (clamped to 0..1) goes to Target, then to every event of Targets.
    void Set(float value);
};
