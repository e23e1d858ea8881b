/*
 * Turns a screen size into pixels per canvas unit by blending the width and height ratios in log
 * space, with 1 for sizes that are not positive.
 */
#include "engine/ui/Canvas.h"

#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Canvas::ScaleFactor(float screenWidth, float screenHeight) const {
    if (screenWidth <= 0.0F || screenHeight <= 0.0F || referenceResolution_.x <= 0.0F ||
        referenceResolution_.y <= 0.0F) {
        return 1.0F;
    }
    float match = std::clamp(match_, 0.0F, 1.0F);
    float logWidth = std::log2(screenWidth / referenceResolution_.x);
    float logHeight = std::log2(screenHeight / referenceResolution_.y);
    // 2400x1080 against 1920x1080 at match 0.5 gives about 1.118.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float Canvas::ScaleFactor() const {
    return ScaleFactor(static_cast<float>(Renderer::Active().Width()), static_cast<float>(Renderer::Active().Height()));
}

} // namespace engine
