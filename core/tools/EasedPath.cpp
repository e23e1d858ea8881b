/*
 * Eases each axis of the leg at currentIndex separately and sends the combined position to Target.
 */
#include "core/tools/EasedPath.h"

void EasedPath::Set(float value) {
    // Also catches an empty path and a negative index, keeping the lookup below in bounds.
    if (currentIndex < 0 || static_cast<std::size_t>(currentIndex) >= path.size()) {
        currentIndex = 0;
        return;
    }
    const PathPoint& point = path[static_cast<std::size_t>(currentIndex)];
    Target.Invoke(engine::Vector3{
        ApplyEase(point.easingX, point.startPosition.x, point.endPosition.x, value),
        ApplyEase(point.easingY, point.startPosition.y, point.endPosition.y, value),
        ApplyEase(point.easingZ, point.startPosition.z, point.endPosition.z, value),
    });
}
