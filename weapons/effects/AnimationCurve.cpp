/*
 * Evaluates a keyframe curve by finding the first key at or after the given time and blending from
 * the key before it.
 */
#include "weapons/effects/AnimationCurve.h"

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) {
        return 1.0F;
    }
    if (time <= keys_.front().time) {
        return keys_.front().value;
    }
    for (std::size_t i = 1; i < keys_.size(); ++i) {
        const Key& a = keys_[i - 1];
        const Key& b = keys_[i];
        if (time <= b.time) {
            const float span = b.time - a.time;
            float t = span > 0.0F ? (time - a.time) / span : 1.0F;
            if (a.eased) {
                // Smoothstep flattens both ends: t = 0.25 becomes 0.0625 * 2.5 = 0.156, while 0,
                // 0.5 and 1 stay as they are.
                t = t * t * (3.0F - 2.0F * t);
            }
            return a.value + (b.value - a.value) * t;
        }
    }
    return keys_.back().value;
}
