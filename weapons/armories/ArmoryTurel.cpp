/*
 * Picks the point a shot leaves from, remembering between calls which of two barrels is next.
 */
#include "weapons/armories/ArmoryTurel.h"

engine::Vector2 ArmoryTurel::GetBulletStartPosition(bool local) {
    if (BulletStartObject.size() != 2) {
        return PointPosition(nullptr, local);
    }
    const engine::SceneObject* point = BulletStartObject[static_cast<std::size_t>(turelNumber)];
    // Flips 0 to 1 and back, so the index stays within the two entries checked above.
    turelNumber = 1 - turelNumber;
    return PointPosition(point, local);
}
