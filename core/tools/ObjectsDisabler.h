#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class SceneObject;
}

// Deactivates every object of its list whenever it is enabled.
class ObjectsDisabler : public engine::Component {
public:
    std::vector<engine::Handle<engine::SceneObject>> objects;

protected:
    void OnEnable() override;
};
