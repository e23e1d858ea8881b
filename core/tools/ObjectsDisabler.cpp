/*
 * On enable, switches off the listed objects, skipping handles that resolve to null.
 */
#include "core/tools/ObjectsDisabler.h"

#include "engine/SceneObject.h"

void ObjectsDisabler::OnEnable() {
    for (const auto& handle : objects) {
        if (engine::SceneObject* object = handle.Get()) {
            object->SetActive(false);
        }
    }
}
