/*
 * Compares the entering collider's layer with one bit of ObjectsMask: layer 3 needs the bit worth
 * 8.
 */
#include "battle/arena/PickItem.h"

#include "engine/SceneObject.h"
#include "engine/physics/Collider2D.h"

void PickItem::OnTriggerEnter2D(engine::Collider2D& other) {
    if ((ObjectsMask & (1U << static_cast<unsigned>(other.GetSceneObject().Layer()))) != 0) {
        Pick();
    }
}
