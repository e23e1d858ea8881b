/*
 * Blends start and end once per call and sends the same colour to all targets.
 */
#include "core/tools/FloatToColorRange.h"

#include <algorithm>

void FloatToColorRange::Set(float value) {
    const engine::Color color = engine::Color::Lerp(start, end, std::clamp(value, 0.0F, 1.0F));
    Target.Invoke(color);
    for (KestuEventColor& target : Targets) {
        target.Invoke(color);
    }
}
