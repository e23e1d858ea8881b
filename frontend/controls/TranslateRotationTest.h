#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class SceneObject;
}

// A debugging aid: turns its object's up direction towards the mouse's world point and gives
// `target` the same rotation.
class TranslateRotationTest final : public engine::Component {
public:
    engine::Handle<engine::SceneObject> target;

protected:
    void Update() override;
};
